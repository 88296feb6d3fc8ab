// What the sndfile plug-in answers to: its type names, its extensions, its kinds of file and its
// creation functions.
#pragma once

#include <string_view>

#include "plugin_host/plugin_api.h"
#include "plugins/common/host_services.h"
#include "plugins/common/plugin_entry.h"

namespace axo::sndfile {

inline constexpr const char* kWavType = "WAV";
inline constexpr const char* kAiffType = "AIFF";
inline constexpr const char* kOggType = "OGG";
inline constexpr const char* kOpusType = "OPUS";

// Every extension the plug-in opens (dot included, ASCII case ignored), and the same by kind as the
// host's file lists show them.
inline constexpr std::string_view kExtensions[] = {".wav",  ".wave", ".aif", ".aiff",
                                                   ".aifc", ".ogg",  ".oga", ".opus"};
inline constexpr InputFileTypeName kFileTypes[] = {{"WAV files", ".wav .wave"},
                                                   {"AIFF files", ".aif .aiff .aifc"},
                                                   {"Ogg Vorbis files", ".ogg .oga"},
                                                   {"Opus files", ".opus"}};

// The static type name equal to `type` (case-sensitive, whole string); null for any other text.
const char* KnownType(const char* type);

// An unopened source for one of the type names above, else null.
MediaSource* CreateUnopenedSndfileSource(const char* type);

// Null unless `path` has one of kExtensions and holds a WAV, AIFF, Ogg Vorbis or Opus stream
// that opens.
MediaSource* CreateSndfileSource(const char* path, const HostServices& host);
// Null unless `path` has one of kExtensions and libsndfile opens it as one of those formats.
TagReader* CreateSndfileTagReader(const char* path, const HostServices& host);

}  // namespace axo::sndfile
