// The deck commands of the player, each with the name a session script gives it and the key that
// sends it: the one table the main window's keys, the key map, the menus' key hints, the
// documentation and `axo-tool session` come from. A new deck command is a row here (with the
// argument a script writes, if any) plus its engine action (engine/track_command.h).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "controls/key_codes.h"
#include "engine/track_command.h"

namespace axo {

// What a script writes after the command's name, and what becomes of it.
enum class ControlArgument {
  kNone,            // nothing: the row's command as it is
  kDecibels,        // DB, kMinTrackVolumeDb to kMaxTrackVolumeDb: the command's value
  kPercent,         // PERCENT, the change from 1 as a ratio (8 is 1.08): the command's value
  kHotCue,          // N, a hot cue from 1 to 8: the command's value
  kBeats,           // BEATS, a loop's length in beats: the command's value
  kBpm,             // BPM, a beat grid's tempo, 0 for none: the command's value
  kSeconds,         // SECONDS, a time in the track: the command's value
  kMasterDecibels,  // DB, kMinMasterGainDb to kMaxMasterGainDb: the command's value
  kPosition,        // POSITION, -1 (all A) to 1 (all B): the command's value
  kSide,            // A, B or none: the value 1, 2 or 0
};

struct DeckControl {
  // Rows of one name differ only in their key and in the value or track that key gives.
  std::string_view name;
  int key;        // keys::...; 0 for a command only scripts send
  int modifiers;  // KeyModifier bits
  bool key_down;  // false: the key's release
  TrackCommand command;
  ControlArgument argument = ControlArgument::kNone;
  // Sent just before `command`: pressing X lets go of C's fast forward, and C of X's rewind.
  std::optional<TrackCommand> first = std::nullopt;
  // The master section's: it acts on no deck, and a script writes "-" for one.
  bool master = false;
};

// Every row, keys in the order the main window's table lists them.
std::span<const DeckControl> DeckControls();
// The first row called `name`, or null.
const DeckControl* FindDeckControl(std::string_view name);

// The value a script's `argument` gives a command of `kind`; false when it is not one (not a
// number, out of range).
bool ControlValue(ControlArgument kind, std::string_view argument, double* value);
// What a script writes for a command of `kind` whose value is `value`, as ControlValue reads it
// back: "3" for hot cue 3, "8" for a tempo of 1.08, "B" for side B; "" for kNone.
std::string ArgumentText(ControlArgument kind, double value);
// What a script writes for the argument: "DB", "PERCENT", "A|B|none"; "" for none.
std::string_view ArgumentPlaceholder(ControlArgument kind);
// "a gain in dB from -150 to 0", for an error message.
std::string_view ArgumentExpected(ControlArgument kind);

}  // namespace axo
