// Telling a stream that ended clearly early (a file cut while it was read, a header that promises
// more than the file holds) from one that ended where it said.
#pragma once

#include <string>

#include "plugin_host/plugin_api.h"

namespace axo {

// What a source stated when it opened.
struct StatedLength {
  double seconds = 0.0;
  double file_rate = 0.0;
  double frame_seconds = 0.0;  // the longest frame its format uses
};

// MP3 frames hold 1152 samples; for the rest (FLAC) the longest block a standard stream uses:
// 4608 samples up to 48 kHz, 16384 above.
StatedLength StatedLengthOf(MediaSource& source);

// "" when `delivered_seconds` falls short of the stated length by at most one frame (and a
// millisecond); otherwise the reason, for a person: nothing delivered at all, or where it ended.
std::string ShortStreamReason(const StatedLength& stated, double delivered_seconds);

}  // namespace axo
