// Turns the messages of one input port into deck actions by the rules of its mapping, keeping what
// the rules need to remember between messages: the high half of a 14-bit pair, and for
// soft-takeover where the fader was and whether it has picked up the deck's value. The player's
// MIDI thread and `axo-tool midi translate` both go through it. One thread at a time.
#pragma once

#include <string_view>
#include <vector>

#include "midi/continuous_controls.h"
#include "midi/mapping.h"
#include "midi/midi_message.h"

namespace axo::midi {

enum class ActionKind {
  kUnmapped,  // no rule matches, or the matching rule does nothing for it (a note off, no release)
  kWaiting,   // a soft-takeover fader has not yet reached the deck's value
  kCommand,   // the deck command `command`
  kControl,   // set `control` to `value` (in the control's unit: dB, ratio)
  kJog,       // move a paused deck by `value` seconds (a playing one is nudged its way), or
              // the library's selection by `value` rows
};

struct Action {
  ActionKind kind = ActionKind::kUnmapped;
  // 1..12: the rule's deck or the current deck; 0 when there is no current deck, and for the
  // master section's controls.
  int deck = 0;
  std::string_view command;   // owned by the mapping
  std::string_view argument;  // the command's, "" for none
  const ContinuousControl* control = nullptr;
  double value = 0;
};

// What soft-takeover compares a fader with.
class DeckValues {
 public:
  virtual ~DeckValues() = default;
  // The value `control` has on `deck` now.
  virtual double ControlValue(const ContinuousControl& control, int deck) = 0;
};

class Translator {
 public:
  // `mapping` (null: nothing maps) must outlive the translator.
  explicit Translator(const Mapping* mapping);

  // The action of the first rule that matches `message`.
  Action Translate(const Message& message, int current_deck, DeckValues& values);

 private:
  struct RuleState {
    int msb = 0;  // of a 14-bit pair; a new MSB sets the LSB back to 0
    int lsb = 0;
    bool engaged = false;       // soft-takeover: the fader moves the value
    double last_position = -1;  // where the fader was, -1 before its first message
    double last_value = 0;      // what it last set
  };

  bool Matches(const Rule& rule, const Message& message) const;
  Action CommandAction(const Rule& rule, const Message& message) const;
  Action ControlAction(const Rule& rule, RuleState& state, const Message& message, int deck,
                       DeckValues& values) const;
  // The fader position 0..1 of an absolute control's message.
  double Position(const Rule& rule, RuleState& state, const Message& message) const;
  bool TakesOver(const Rule& rule, RuleState& state, double position, int deck,
                 DeckValues& values) const;

  const Mapping* mapping_;
  std::vector<RuleState> states_;  // one per rule
};

// The ticks a jog wheel's CC value stands for.
int JogTicks(JogEncoding encoding, int value);

}  // namespace axo::midi
