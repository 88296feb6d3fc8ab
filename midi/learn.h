// MIDI learn: the rule a moved control gives a chosen command or control, written into the
// mapping file of its port.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "midi/mapping.h"
#include "midi/midi_message.h"

namespace axo::midi {

// What the user chose to learn: a deck command by name with its argument, if it takes one, or a
// continuous control; `deck` 0 for the current deck.
struct LearnTarget {
  std::string command;
  std::string argument;  // as a script writes it ("3" for hot cue 3)
  const ContinuousControl* control = nullptr;
  int deck = 0;
};

// Whether `target` is the master section's, which acts on no deck whatever `deck` says.
bool ForNoDeck(const LearnTarget& target);

// The rule for `message` and `target`; nothing, with the reason in `reason`, when the message
// cannot drive it (a note for a fader, a pitch bend for a button, a note off) or the command
// cannot take the argument.
std::optional<Rule> LearnedRule(const Message& message, const LearnTarget& target,
                                std::string* reason);

// Adds `rule` to the mapping of `port` in `mappings`, in place of a rule for the same message,
// and writes that mapping's file. A mapping outside `folder` (the one shipped with AXO), or none,
// is not changed: a new file in `folder` takes its rules and the new one, for a pattern that
// fits the port whatever ALSA numbers it next time. Returns false with the message (file and
// reason) when the file could not be written; `mappings` then stays as it was.
bool AddLearnedRule(std::vector<Mapping>* mappings, const std::string& port, const Rule& rule,
                    const std::string& folder, std::string* written, std::string* message);

// "Pad:Pad MIDI 1 20:0" → "Pad:Pad MIDI 1*": the port's name without ALSA's client and port
// numbers, which change from one plugging in to the next.
std::string PortPatternFor(const std::string& port);

}  // namespace axo::midi
