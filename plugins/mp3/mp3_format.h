// What the MP3 plug-in answers to: its type name, its extension, its kind of file and its creation
// functions.
#pragma once

#include "plugin_host/plugin_api.h"
#include "plugins/common/host_services.h"
#include "plugins/common/plugin_entry.h"

namespace axo::mp3 {

inline constexpr const char* kMp3Type = "MP3";
inline constexpr const char* kMp3Extension = ".mp3";
inline constexpr InputFileTypeName kFileTypes[] = {{"MPEG audio files", ".mp3"}};

// An unopened source when `type` is kMp3Type, else null.
MediaSource* CreateUnopenedMp3Source(const char* type);
// Null unless `path` ends in ".mp3" (any case) and holds MPEG audio frames that open.
MediaSource* CreateMp3Source(const char* path, const HostServices& host);
// Null unless `path` ends in ".mp3" (any case) and carries a tag.
TagReader* CreateMp3TagReader(const char* path, const HostServices& host);

}  // namespace axo::mp3
