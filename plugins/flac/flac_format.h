// What the FLAC plug-in answers to: its type name, its extension, its kind of file and its
// creation functions.
#pragma once

#include "plugin_host/plugin_api.h"
#include "plugins/common/host_services.h"
#include "plugins/common/plugin_entry.h"

namespace axo::flac {

inline constexpr const char* kFlacType = "FLAC";
inline constexpr const char* kFlacExtension = ".flac";
inline constexpr InputFileTypeName kFileTypes[] = {{"FLAC files", ".flac"}};

// An unopened source when `type` is kFlacType, else null.
MediaSource* CreateUnopenedFlacSource(const char* type);
// Null unless `path` ends in ".flac" (any case) and holds a FLAC stream that opens.
MediaSource* CreateFlacSource(const char* path, const HostServices& host);
// Null unless `path` ends in ".flac" (any case) and its metadata reads.
TagReader* CreateFlacTagReader(const char* path, const HostServices& host);

}  // namespace axo::flac
