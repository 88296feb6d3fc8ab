// axo-tool midi: the MIDI input ports, and what a mapping file makes of messages, through the
// player's own port and mapping code.
#include <cstdio>
#include <iostream>
#include <map>
#include <string>

#include "midi/deck_actions.h"
#include "midi/mapping_file.h"
#include "midi/rtmidi_backend.h"
#include "midi/translator.h"
#include "tools/commands.h"
#include "tools/json_line.h"

namespace axo::tool {
namespace {

// The decks' and the master section's values as the translated messages left them, from the
// values nothing has moved yet.
class TranslatedValues : public midi::DeckValues {
 public:
  double ControlValue(const midi::ContinuousControl& control, int deck) override {
    const auto found = values_.find({control.name, deck});
    return found != values_.end() ? found->second : control.rest;
  }
  void Set(const midi::ContinuousControl& control, int deck, double value) {
    values_[{control.name, deck}] = value;
  }

 private:
  std::map<std::pair<std::string_view, int>, double> values_;
};

int ListPorts() {
  midi::RtMidiBackend backend({midi::MidiApi::kAlsa, midi::MidiApi::kJack});
  for (const midi::PortName& port : backend.Inputs()) {
    std::puts(
        JsonLine().String("name", port.name).String("api", midi::ApiName(port.api)).Text().c_str());
  }
  return 0;
}

std::string TranslatedLine(const std::string& text, midi::Translator& translator, int deck,
                           TranslatedValues& values) {
  const auto bytes = midi::ParseHexBytes(text);
  if (!bytes) return JsonLine().String("message", text).String("error", "not hex bytes").Text();
  JsonLine line;
  line.String("message", midi::HexText(*bytes));
  const auto message = midi::ParseMessage(*bytes);
  const midi::Action action =
      message ? translator.Translate(*message, deck, values) : midi::Action{};
  if (action.kind == midi::ActionKind::kUnmapped) return line.Bool("unmapped", true).Text();
  if (action.control == nullptr || !action.control->master) line.Integer("deck", action.deck);
  if (action.kind == midi::ActionKind::kCommand) {
    line.String("command", action.command);
    if (!action.argument.empty()) line.String("argument", action.argument);
    return line.Text();
  }
  line.String("control", action.control->name);
  switch (action.kind) {
    case midi::ActionKind::kWaiting:
      return line.Bool("waiting", true).Text();
    case midi::ActionKind::kJog:
      return line.Number(action.control->action ? "seconds" : "rows", action.value).Text();
    default:
      values.Set(*action.control, action.deck, action.value);
      return line.Number("value", action.value).Text();
  }
}

int Translate(const ToolArguments& arguments) {
  midi::Mapping mapping;
  std::string message;
  if (!midi::ReadMappingFile(arguments.mapping, midi::ButtonCommandProblem, &mapping, &message)) {
    std::fprintf(stderr, "axo-tool: %s\n", message.c_str());
    return 1;
  }
  midi::Translator translator(&mapping);
  TranslatedValues values;
  for (std::string text; std::getline(std::cin, text);) {
    if (text.find_first_not_of(" \r") == std::string::npos) continue;
    text.erase(text.find_last_not_of(" \r") + 1);
    std::puts(TranslatedLine(text, translator, arguments.deck, values).c_str());
    std::fflush(stdout);  // one answer per line, for a program that sends a line and waits
  }
  return 0;
}

}  // namespace

int RunMidi(const ToolHost&, const ToolArguments& arguments) {
  return arguments.files[0] == "list" ? ListPorts() : Translate(arguments);
}

}  // namespace axo::tool
