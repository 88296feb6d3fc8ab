// A session script, parsed: one command per line, "TIME DECK COMMAND [ARGUMENT]" or "TIME end",
// where COMMAND is a deck control's name (controls/deck_controls.h) or "load FILE". Times are
// seconds from the session's start; each command takes effect at the first output frame at or
// after its time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controls/deck_controls.h"
#include "engine/track_command.h"

namespace axo::tool {

struct SessionCommand {
  enum class Kind { kControl, kLoad, kEnd };

  int line = 0;         // 1-based, in the script
  int64_t time_ns = 0;  // the time as written, in nanoseconds
  int64_t frame = 0;    // the first output frame at or after it
  int deck = 0;         // 1 to 12; 0 for none ("-", or end)
  Kind kind = Kind::kEnd;
  std::string name;      // as the script names it
  std::string argument;  // as written; the file of a load
  std::string file;      // a load's file, relative names taken from the script's folder
  TrackCommand command;  // a control's, with its value and the deck
  const DeckControl* control = nullptr;
};

struct SessionScript {
  std::vector<SessionCommand> commands;  // in time order, as written
  bool has_end = false;                  // the last command is "end"
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Parses `text`. `rate` (frames per second) gives each command its frame; `folder` (ending in
// "/", or empty for the working folder) is where relative file names start. False with the first
// line that is wrong: one that does not parse, an unknown command, a deck out of range, a time
// earlier than the line before, anything after "end".
bool ParseSessionScript(std::string_view text, int rate, const std::string& folder,
                        SessionScript* script, ScriptError* error);

// What `axo-tool session --list-commands` prints: "load FILE", each control's name with what it
// takes and its keys, "end"; one line each, the name first.
std::vector<std::string> SessionCommandLines();

}  // namespace axo::tool
