// Where a recording of the mix goes: "AXO 2026-12-24 21-05-33.flac" by the local time it began,
// in the data folder's "recordings" folder.
#pragma once

#include <ctime>
#include <string>

namespace axo::ui {

// `folder` ends in "/". A name already taken (two starts within one second) gets " 2", " 3", ...
// before the extension, so no recording is ever written over.
std::string RecordingPath(const std::string& folder, const std::tm& local_start);

// "REC m:ss" while recording, with the overruns once there are any; "" when not recording.
std::string RecordingIndicator(bool recording, double seconds, long long overruns);

// What the menu bar says of a recording that `error` ended.
std::string RecordingStoppedText(const std::string& error);

}  // namespace axo::ui
