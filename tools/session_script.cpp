#include "tools/session_script.h"

#include <algorithm>
#include <charconv>
#include <set>

#include "controls/key_names.h"

namespace axo::tool {
namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;
constexpr size_t kMaxWholeDigits = 9;     // under 32 years
constexpr size_t kMaxFractionDigits = 9;  // nanoseconds
constexpr int kDecks = 12;

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int64_t Digits(std::string_view text) {
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// "12", "12.5", "0.000001": plain decimal seconds, read exactly.
bool ParseTime(std::string_view text, int64_t* nanoseconds) {
  const size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  std::string fraction(dot == std::string_view::npos ? "" : text.substr(dot + 1));
  if (whole.empty() || whole.size() > kMaxWholeDigits || !AllDigits(whole) ||
      fraction.size() > kMaxFractionDigits || !AllDigits(fraction))
    return false;
  fraction.resize(kMaxFractionDigits, '0');
  *nanoseconds = Digits(whole) * kNanosPerSecond + Digits(fraction);
  return true;
}

// The first frame at or after the time: its whole number of frames, rounded up.
int64_t FrameAt(int64_t nanoseconds, int rate) {
  const __int128 scaled = static_cast<__int128>(nanoseconds) * rate;
  return static_cast<int64_t>((scaled + kNanosPerSecond - 1) / kNanosPerSecond);
}

std::string TimeText(int64_t nanoseconds) {
  std::string fraction = std::to_string(nanoseconds % kNanosPerSecond);
  fraction.insert(0, kMaxFractionDigits - fraction.size(), '0');
  while (fraction.size() > 1 && fraction.back() == '0') fraction.pop_back();
  return std::to_string(nanoseconds / kNanosPerSecond) + "." + fraction;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The line without its comment: "#" at its start or after a space begins one, outside double
// quotes, so that a file name may hold a "#".
std::string_view WithoutComment(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (!quoted && line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
  }
  return line;
}

// A file name as written: the rest of the line, or what stands between double quotes.
bool FileName(std::string_view argument, std::string* name) {
  if (argument.empty() || argument.front() != '"') {
    *name = argument;
    return !argument.empty();
  }
  if (argument.size() < 3 || argument.back() != '"' ||
      argument.substr(1, argument.size() - 2).find('"') != std::string_view::npos)
    return false;
  *name = argument.substr(1, argument.size() - 2);
  return true;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The next word of `rest`, which then holds what follows it.
std::string_view NextWord(std::string_view& rest) {
  rest = Trimmed(rest);
  size_t end = 0;
  while (end < rest.size() && !IsSpace(rest[end])) ++end;
  const std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  rest = Trimmed(rest);
  return word;
}

// The deck column: 1 to 12, or "-" (0) for none. False with the reason.
bool ParseDeck(std::string_view text, int* deck, std::string* error) {
  if (text == "-") {
    *deck = 0;
    return true;
  }
  if (text.empty() || text.size() > 9 || !AllDigits(text)) {
    *error = "'" + std::string(text) + "' is not a deck (1 to 12, or - for none)";
    return false;
  }
  *deck = static_cast<int>(Digits(text));
  if (*deck >= 1 && *deck <= kDecks) return true;
  *error = "deck " + std::string(text) + " is out of range (1 to 12)";
  return false;
}

// COMMAND [ARGUMENT] of a control, a load or the end, into `command`. False with the reason.
bool ParseCommand(std::string_view name, std::string_view argument, const std::string& folder,
                  SessionCommand* command, std::string* error) {
  using Kind = SessionCommand::Kind;
  const std::string quoted = "'" + std::string(name) + "'";
  command->name = name;
  command->argument = argument;
  if (name == "end") {
    command->kind = Kind::kEnd;
    if (command->deck != 0) *error = "'end' acts on no deck: write TIME end";
    if (!argument.empty()) *error = "'end' takes no argument, not '" + std::string(argument) + "'";
  } else if (name == "load") {
    command->kind = Kind::kLoad;
    std::string file;
    if (!FileName(argument, &file)) {
      *error = "'load' needs a FILE (in double quotes when it holds \" #\")";
    } else {
      command->file = file.front() == '/' ? file : folder + file;
    }
  } else if (const DeckControl* control = FindDeckControl(name)) {
    command->kind = Kind::kControl;
    command->control = control;
    command->command = control->command;
    command->command.track = command->deck;
    if (control->argument == ControlArgument::kNone) {
      if (!argument.empty())
        *error = quoted + " takes no argument, not '" + std::string(argument) + "'";
    } else if (!ControlValue(control->argument, argument, &command->command.value)) {
      *error = quoted + " needs " + std::string(ArgumentExpected(control->argument)) +
               (argument.empty() ? "" : ", not '" + std::string(argument) + "'");
    }
  } else {
    *error = "unknown command " + quoted + " ('axo-tool session --list-commands' lists them)";
    return false;
  }
  const bool on_no_deck =
      command->kind == Kind::kEnd || (command->kind == Kind::kControl && command->control->master);
  if (error->empty() && !on_no_deck && command->deck == 0)
    *error = quoted + " acts on a deck: give its number, 1 to 12";
  if (error->empty() && on_no_deck && command->deck != 0)
    *error = quoted + " acts on no deck: write - for the deck";
  return error->empty();
}

// One line that holds a command; false with the reason.
bool ParseLine(std::string_view text, int rate, const std::string& folder, SessionCommand* command,
               std::string* error) {
  std::string_view rest = text;
  const std::string_view time = NextWord(rest);
  if (!ParseTime(time, &command->time_ns)) {
    *error = "'" + std::string(time) + "' is not a time in seconds (such as 12 or 12.5)";
    return false;
  }
  command->frame = FrameAt(command->time_ns, rate);
  std::string_view deck = NextWord(rest);
  if (deck == "end") return ParseCommand(deck, rest, folder, command, error);
  if (deck.empty()) {
    *error = "a command is missing after the time: TIME DECK COMMAND, or TIME end";
    return false;
  }
  if (!ParseDeck(deck, &command->deck, error)) return false;
  const std::string_view name = NextWord(rest);
  if (name.empty()) {
    *error = "a command is missing after the deck";
    return false;
  }
  return ParseCommand(name, rest, folder, command, error);
}

}  // namespace

bool ParseSessionScript(std::string_view text, int rate, const std::string& folder,
                        SessionScript* script, ScriptError* error) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 mark
  script->commands.clear();
  script->has_end = false;
  int line = 0;
  while (!text.empty()) {
    ++line;
    const size_t end = text.find('\n');
    const std::string_view content = Trimmed(WithoutComment(text.substr(0, end)));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (content.empty()) continue;
    SessionCommand command;
    command.line = line;
    error->line = line;
    if (!ParseLine(content, rate, folder, &command, &error->message)) return false;
    if (script->has_end) {
      error->message =
          "nothing may follow 'end' (line " + std::to_string(script->commands.back().line) + ")";
      return false;
    }
    if (!script->commands.empty() && command.time_ns < script->commands.back().time_ns) {
      const SessionCommand& before = script->commands.back();
      error->message = "time " + TimeText(command.time_ns) + " is earlier than line " +
                       std::to_string(before.line) + "'s " + TimeText(before.time_ns);
      return false;
    }
    script->has_end = command.kind == SessionCommand::Kind::kEnd;
    script->commands.push_back(std::move(command));
  }
  return true;
}

std::vector<std::string> SessionCommandLines() {
  std::vector<std::string> lines = {"load FILE"};
  std::set<std::string_view> listed;
  for (const DeckControl& control : DeckControls()) {
    if (!listed.insert(control.name).second) continue;
    std::string line(control.name);
    const std::string_view placeholder = ArgumentPlaceholder(control.argument);
    if (!placeholder.empty()) line += " " + std::string(placeholder);
    std::string keys;
    for (const DeckControl& key : DeckControls()) {
      if (key.name != control.name || key.key == 0) continue;
      keys += (keys.empty() ? "" : ", ") + KeyName(key.key, key.modifiers) +
              (key.key_down ? "" : " (release)");
    }
    line.resize(std::max<size_t>(line.size() + 2, 24), ' ');
    lines.push_back(line + (keys.empty() ? "(no key)" : keys));
  }
  lines.push_back("end");
  return lines;
}

}  // namespace axo::tool
