#include "midi/learn.h"

#include <algorithm>
#include <cctype>

#include "controls/deck_controls.h"
#include "midi/deck_actions.h"
#include "midi/mapping_file.h"

namespace axo::midi {
namespace {

constexpr std::string_view kDown = "-down";
constexpr std::string_view kUp = "-up";

// A held command's release: "cue-down" lets go with "cue-up".
std::string ReleaseOf(const std::string& command) {
  if (command.size() <= kDown.size() || !command.ends_with(kDown)) return {};
  return command.substr(0, command.size() - kDown.size()) + std::string(kUp);
}

// A jog wheel's first tick is small: 1 or 127 in two's complement, 65 or 63 in offset form.
JogEncoding GuessedEncoding(int value) {
  return (value >= 32 && value < 96) ? JogEncoding::kOffset : JogEncoding::kTwosComplement;
}

bool SameMessage(const Rule& a, const Rule& b) {
  return a.message == b.message && a.channel == b.channel &&
         (a.message == RuleMessage::kPitchBend || a.number == b.number);
}

bool InFolder(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.compare(0, folder.size(), folder) == 0;
}

// A file name for the port's own mapping: its letters and digits, the rest as "-".
std::string FileNameFor(const std::string& port) {
  std::string name = "learned-";
  for (char c : port) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
  return name + ".json";
}

}  // namespace

bool ForNoDeck(const LearnTarget& target) {
  if (target.control != nullptr) return target.control->master;
  const DeckControl* control = FindDeckControl(target.command);
  return control != nullptr && control->master;
}

std::optional<Rule> LearnedRule(const Message& message, const LearnTarget& target,
                                std::string* reason) {
  Rule rule;
  rule.channel = message.channel;
  rule.number = message.number;
  rule.deck = ForNoDeck(target) ? 0 : target.deck;
  switch (message.kind) {
    case MessageKind::kNoteOn:
      rule.message = RuleMessage::kNote;
      break;
    case MessageKind::kControlChange:
      rule.message = RuleMessage::kControlChange;
      break;
    case MessageKind::kPitchBend:
      rule.message = RuleMessage::kPitchBend;
      rule.number = 0;
      break;
    case MessageKind::kNoteOff:
      *reason = "press the key or pad rather than let go of it";
      return std::nullopt;
  }
  if (target.control == nullptr) {
    if (rule.message == RuleMessage::kPitchBend) {
      *reason = "a pitch bend wheel drives a control, not a command";
      return std::nullopt;
    }
    *reason = ButtonCommandProblem(target.command, target.argument);
    if (!reason->empty()) return std::nullopt;
    rule.command = target.command;
    rule.argument = target.argument;
    rule.release = ReleaseOf(target.command);
    return rule;
  }
  const bool relative = target.control->scale == ControlScale::kRelative;
  if (rule.message == RuleMessage::kNote ||
      (relative && rule.message != RuleMessage::kControlChange)) {
    *reason = relative ? "turn a jog wheel that sends a CC" : "move a fader, knob or wheel";
    return std::nullopt;
  }
  rule.control = target.control;
  rule.encoding = GuessedEncoding(message.value);
  rule.takeover = !relative;
  return rule;
}

std::string PortPatternFor(const std::string& port) {
  const size_t space = port.rfind(' ');
  if (space == std::string::npos) return port;
  const std::string tail = port.substr(space + 1);
  const size_t colon = tail.find(':');
  const bool numbers = colon != std::string::npos && colon > 0 && colon + 1 < tail.size() &&
                       std::all_of(tail.begin(), tail.end(), [](char c) {
                         return c == ':' || std::isdigit(static_cast<unsigned char>(c));
                       });
  return numbers ? port.substr(0, space) + "*" : port;
}

bool AddLearnedRule(std::vector<Mapping>* mappings, const std::string& port, const Rule& rule,
                    const std::string& folder, std::string* written, std::string* message) {
  const Mapping* applied = MappingForPort(*mappings, port);
  Mapping mapping;
  if (applied != nullptr) mapping = *applied;
  const bool own = applied != nullptr && InFolder(applied->path, folder);
  if (!own) {
    mapping.path = folder + FileNameFor(PortPatternFor(port));
    mapping.port = PortPatternFor(port);
    if (mapping.name.empty()) mapping.name = port;
  }
  std::erase_if(mapping.rules, [&rule](const Rule& old) { return SameMessage(old, rule); });
  mapping.rules.insert(mapping.rules.begin(), rule);
  if (!WriteMappingFile(mapping, message)) return false;
  *written = mapping.path;
  if (own) {
    for (Mapping& existing : *mappings) {
      if (existing.path == mapping.path) existing = mapping;
    }
  } else {
    // Ahead of the rest, so that the port takes it from now on.
    mappings->insert(mappings->begin(), std::move(mapping));
  }
  return true;
}

}  // namespace axo::midi
