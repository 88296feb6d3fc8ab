// Mapping files: JSON in a controllers/ folder, one mapping each. A file names the ports it is for
// and lists its rules; "comment" members are kept for people and written back.
//
//   {"name": "My keyboard", "port": "*keyboard*",
//    "rules": [{"note": 36, "channel": 1, "command": "play",
//               "led": {"state": "playing", "on": "90 24 7f", "off": "90 24 00"}},
//              {"cc": 7, "lsb": 39, "control": "volume", "deck": 2, "takeover": true},
//              {"pitch_bend": true, "control": "tempo", "range": 8},
//              {"cc": 16, "control": "jog", "encoding": "offset"}]}
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "midi/mapping.h"

namespace axo::midi {

// What is wrong with a rule's command `name` given `argument` ("" when it has none): "" when it
// may be sent so, else the reason, like "no command is called \"plya\"".
using CommandCheck = std::function<std::string(std::string_view name, std::string_view argument)>;

// Parses one mapping; false with the reason (naming the rule, counted from 1) in `reason`.
bool ParseMapping(std::string_view text, const CommandCheck& check, Mapping* mapping,
                  std::string* reason);
// Reads the file; false with "<path>: <reason>" in `message`.
bool ReadMappingFile(const std::string& path, const CommandCheck& check, Mapping* mapping,
                     std::string* message);
// The mappings of every "*.json" file of `folder` in file-name order; a file that does not read
// or parse is skipped with one message in `messages`. A missing folder has none.
std::vector<Mapping> ReadMappingFolder(const std::string& folder, const CommandCheck& check,
                                       std::vector<std::string>* messages);

// The mapping as the JSON text ParseMapping reads back.
std::string MappingText(const Mapping& mapping);
// Writes MappingText to `mapping.path` atomically; false with "<path>: <reason>" in `message`.
bool WriteMappingFile(const Mapping& mapping, std::string* message);

}  // namespace axo::midi
