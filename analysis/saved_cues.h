// A file's hot cues as analysis.db keeps them, in seconds, with the identity and the audio length
// of the file they were set on; and the rule that decides, when the file loads again, whether
// they still belong to it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/file_identity.h"

namespace axo::analysis {

struct SavedCue {
  int number = 0;                // 1..8
  double seconds = 0.0;          // where it jumps
  double loop_end_seconds = -1;  // a saved loop's end (it starts at `seconds`); -1 for none
  double loop_beats = 0.0;       // the saved loop's length in beats; 0 when set by time
  bool operator==(const SavedCue&) const = default;
};

struct SavedCues {
  FileIdentity file;
  double length_seconds = 0.0;  // of the decoded audio they were set on
  std::vector<SavedCue> cues;
};

struct CuesOnLoad {
  std::vector<SavedCue> cues;  // to set on the loaded track
  bool dropped = false;        // the file changed its audio since: the saved ones are dropped
};

// What a load of the file `now`, `length_seconds` long, gets of `saved`: all of them when it is
// the same file, or a changed one (another size or time) whose audio is as long as before; none,
// and dropped, when its audio length changed.
CuesOnLoad CuesForLoad(const std::optional<SavedCues>& saved, const FileIdentity& now,
                       double length_seconds);

}  // namespace axo::analysis
