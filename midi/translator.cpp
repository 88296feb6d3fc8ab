#include "midi/translator.h"

#include <cmath>

namespace axo::midi {
namespace {

constexpr int kSevenBitTop = 127;
constexpr int kFourteenBitTop = 16383;
// A fader within this much of the deck's value picks it up: two steps of a 7-bit control.
constexpr double kTakeoverReach = 2.0 / kSevenBitTop;
constexpr int kButtonDown = 64;  // a CC button sends 127 pressed and 0 released

// Both halves of the travel map to half of 0..1, so that the centre detent (64, or 8192 of a
// pitch bend) gives exactly 0.5.
double Travel(int raw, int top) {
  const int centre = (top + 1) / 2;
  if (raw < centre) return 0.5 * raw / centre;
  return 0.5 + 0.5 * (raw - centre) / (top - centre);
}

}  // namespace

int JogTicks(JogEncoding encoding, int value) {
  switch (encoding) {
    case JogEncoding::kTwosComplement:
      return value < 64 ? value : value - 128;
    case JogEncoding::kOffset:
      return value - 64;
  }
  return 0;
}

Translator::Translator(const Mapping* mapping)
    : mapping_(mapping), states_(mapping != nullptr ? mapping->rules.size() : 0) {}

Action Translator::Translate(const Message& message, int current_deck, DeckValues& values) {
  if (mapping_ == nullptr) return {};
  for (size_t i = 0; i < mapping_->rules.size(); ++i) {
    const Rule& rule = mapping_->rules[i];
    if (!Matches(rule, message)) continue;
    // The master section's controls act on no deck, whichever is current.
    const bool master = rule.control != nullptr && rule.control->master;
    const int deck = master ? 0 : rule.deck != 0 ? rule.deck : current_deck;
    Action action = rule.control != nullptr ? ControlAction(rule, states_[i], message, deck, values)
                                            : CommandAction(rule, message);
    action.deck = deck;
    return action;
  }
  return {};
}

bool Translator::Matches(const Rule& rule, const Message& message) const {
  if (rule.channel != 0 && rule.channel != message.channel) return false;
  switch (rule.message) {
    case RuleMessage::kNote:
      return (message.kind == MessageKind::kNoteOn || message.kind == MessageKind::kNoteOff) &&
             message.number == rule.number;
    case RuleMessage::kControlChange:
      return message.kind == MessageKind::kControlChange &&
             (message.number == rule.number || message.number == rule.lsb);
    case RuleMessage::kPitchBend:
      return message.kind == MessageKind::kPitchBend;
  }
  return false;
}

Action Translator::CommandAction(const Rule& rule, const Message& message) const {
  const bool down = message.kind == MessageKind::kNoteOn ||
                    (message.kind == MessageKind::kControlChange && message.value >= kButtonDown);
  Action action;
  action.command = down ? rule.command : rule.release;
  if (down) action.argument = rule.argument;
  if (!action.command.empty()) action.kind = ActionKind::kCommand;
  return action;
}

Action Translator::ControlAction(const Rule& rule, RuleState& state, const Message& message,
                                 int deck, DeckValues& values) const {
  Action action;
  action.control = rule.control;
  if (rule.control->scale == ControlScale::kRelative) {
    const int ticks = JogTicks(rule.encoding, message.value);
    if (ticks == 0) return action;
    action.kind = ActionKind::kJog;
    action.value = rule.control->action ? ticks * rule.jog_seconds : ticks;
    return action;
  }
  const double position = Position(rule, state, message);
  if (rule.takeover && !TakesOver(rule, state, position, deck, values)) {
    action.kind = ActionKind::kWaiting;
    return action;
  }
  action.kind = ActionKind::kControl;
  action.value = ControlValueAt(*rule.control, position, rule.range);
  state.last_value = action.value;
  return action;
}

double Translator::Position(const Rule& rule, RuleState& state, const Message& message) const {
  if (message.kind == MessageKind::kPitchBend) return Travel(message.value, kFourteenBitTop);
  if (rule.lsb < 0) return Travel(message.value, kSevenBitTop);
  if (message.number == rule.lsb) {
    state.lsb = message.value;
  } else {
    state.msb = message.value;
    state.lsb = 0;
  }
  return Travel(state.msb << 7 | state.lsb, kFourteenBitTop);
}

bool Translator::TakesOver(const Rule& rule, RuleState& state, double position, int deck,
                           DeckValues& values) const {
  const ContinuousControl& control = *rule.control;
  const double deck_position =
      ControlPositionOf(control, values.ControlValue(control, deck), rule.range);
  // Once something else (a key, another deck under a current-deck rule) moved the value, the
  // fader has to pick it up again.
  if (state.engaged) {
    const double set_position = ControlPositionOf(control, state.last_value, rule.range);
    state.engaged = std::abs(set_position - deck_position) <= kTakeoverReach;
  }
  const bool crossed = state.last_position >= 0 &&
                       (state.last_position - deck_position) * (position - deck_position) <= 0;
  if (!state.engaged) {
    state.engaged = crossed || std::abs(position - deck_position) <= kTakeoverReach;
  }
  state.last_position = position;
  return state.engaged;
}

}  // namespace axo::midi
