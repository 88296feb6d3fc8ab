// Inputs of the MP3 benchmarks, made with lame at benchmark time in a temporary folder that also
// serves as the user's cache folder, so frame-index cache files never reach the real one.
#pragma once

#include <string>

#include "plugins/common/host_services.h"

namespace axo::mp3::bench {

// A 5-minute 320 kbps 44.1 kHz stereo MP3.
const std::string& FiveMinutes320();
// A file of about 20 MB (frames of a 320 kbps file, repeated).
const std::string& TwentyMegabytes();
// The folder for other inputs.
const std::string& Folder();
// Host services at 44.1 kHz with the host's default disk settings (read-ahead of 3 x 256 KiB) or,
// with `small_reads`, plain reads through one 8 KiB buffer; default resample settings.
HostServices Host(bool small_reads = false);

}  // namespace axo::mp3::bench
