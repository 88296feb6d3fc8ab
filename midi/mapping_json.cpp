#include "midi/mapping_json.h"

#include <cJSON.h>

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "midi/midi_message.h"

namespace axo::midi {
namespace {

constexpr int kDeckCount = 12;
constexpr double kPercent = 100.0;
constexpr double kMaxRangePercent = 75.0;  // keeps a ratio control at 0.25 or above
constexpr double kMaxJogSeconds = 60.0;

struct Named {
  std::string_view name;
  int value;
};

constexpr Named kEncodings[] = {
    {"twos-complement", static_cast<int>(JogEncoding::kTwosComplement)},
    {"offset", static_cast<int>(JogEncoding::kOffset)},
};

constexpr Named kStates[] = {
    {"loaded", static_cast<int>(DeckState::kLoaded)},
    {"playing", static_cast<int>(DeckState::kPlaying)},
    {"paused", static_cast<int>(DeckState::kPaused)},
    {"cue-set", static_cast<int>(DeckState::kCueSet)},
    {"cue-held", static_cast<int>(DeckState::kCueHeld)},
    {"repeat", static_cast<int>(DeckState::kRepeat)},
    {"reverse", static_cast<int>(DeckState::kReverse)},
    {"headphones", static_cast<int>(DeckState::kHeadphones)},
    {"loop-on", static_cast<int>(DeckState::kLooping)},
    {"sync-on", static_cast<int>(DeckState::kSynced)},
    {"hotcue-set", static_cast<int>(DeckState::kHotCueSet)},
};
constexpr int kHotCues = 8;

template <size_t N>
const Named* FindNamed(const Named (&table)[N], std::string_view name) {
  for (const Named& entry : table) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

template <size_t N>
std::string_view NameOf(const Named (&table)[N], int value) {
  for (const Named& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return {};
}

// Reads the members of one object, keeping the first complaint.
class Members {
 public:
  Members(const cJSON* object, std::string where) : object_(object), where_(std::move(where)) {}

  bool Has(const char* key) const { return cJSON_GetObjectItemCaseSensitive(object_, key); }
  bool failed() const { return !reason_.empty(); }
  const std::string& reason() const { return reason_; }

  void Fail(const std::string& what) {
    if (reason_.empty()) reason_ = where_ + what;
  }
  // Every member must be one of `keys`.
  void OnlyKeys(std::initializer_list<std::string_view> keys) {
    for (const cJSON* item = object_->child; item != nullptr; item = item->next) {
      bool known = false;
      for (std::string_view key : keys) known = known || key == item->string;
      if (!known) Fail(std::string("unknown member \"") + item->string + "\"");
    }
  }
  // An optional whole number in [low, high]; `value` keeps its default when missing.
  void Integer(const char* key, int low, int high, int* value) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object_, key);
    if (item == nullptr) return;
    const double number = cJSON_IsNumber(item) ? item->valuedouble : NAN;
    if (!(number >= low && number <= high) || number != std::floor(number)) {
      return Fail("\"" + std::string(key) + "\" must be a whole number from " +
                  std::to_string(low) + " to " + std::to_string(high));
    }
    *value = static_cast<int>(number);
  }
  void Number(const char* key, double low, double high, double* value) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object_, key);
    if (item == nullptr) return;
    if (!cJSON_IsNumber(item) || !(item->valuedouble >= low && item->valuedouble <= high)) {
      return Fail("\"" + std::string(key) + "\" must be a number from " + Short(low) + " to " +
                  Short(high));
    }
    *value = item->valuedouble;
  }
  void Boolean(const char* key, bool* value) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object_, key);
    if (item == nullptr) return;
    if (!cJSON_IsBool(item)) return Fail("\"" + std::string(key) + "\" must be true or false");
    *value = cJSON_IsTrue(item);
  }
  void Text(const char* key, std::string* value) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object_, key);
    if (item == nullptr) return;
    if (!cJSON_IsString(item)) return Fail("\"" + std::string(key) + "\" must be a text");
    *value = item->valuestring;
  }
  void Bytes(const char* key, std::vector<uint8_t>* value) {
    std::string text;
    Text(key, &text);
    if (failed() || !Has(key)) return;
    const auto bytes = ParseHexBytes(text);
    if (!bytes || bytes->empty()) {
      return Fail("\"" + std::string(key) + "\" must be MIDI bytes in hex, like \"90 24 7f\"");
    }
    *value = *bytes;
  }
  template <size_t N>
  void Choice(const char* key, const Named (&table)[N], int* value) {
    std::string text;
    Text(key, &text);
    if (failed() || !Has(key)) return;
    const Named* entry = FindNamed(table, text);
    if (entry == nullptr) return Fail("\"" + std::string(key) + "\" cannot be \"" + text + "\"");
    *value = entry->value;
  }

 private:
  static std::string Short(double number) {
    std::string text = std::to_string(number);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }

  const cJSON* object_;
  std::string where_;
  std::string reason_;
};

// Which message the rule matches: exactly one of "note", "cc", "pitch_bend".
void ReadMessage(Members& members, Rule* rule) {
  const int kinds = members.Has("note") + members.Has("cc") + members.Has("pitch_bend");
  if (kinds != 1) return members.Fail("needs exactly one of \"note\", \"cc\" and \"pitch_bend\"");
  if (members.Has("note")) {
    rule->message = RuleMessage::kNote;
    members.Integer("note", 0, 127, &rule->number);
  } else if (members.Has("cc")) {
    rule->message = RuleMessage::kControlChange;
    members.Integer("cc", 0, 127, &rule->number);
    members.Integer("lsb", 0, 127, &rule->lsb);
  } else {
    bool pitch_bend = false;
    members.Boolean("pitch_bend", &pitch_bend);
    if (!pitch_bend) members.Fail("\"pitch_bend\" must be true");
    rule->message = RuleMessage::kPitchBend;
  }
  if (members.Has("lsb") && rule->message != RuleMessage::kControlChange) {
    members.Fail("\"lsb\" belongs to a \"cc\" rule");
  }
  if (rule->lsb == rule->number && rule->message == RuleMessage::kControlChange) {
    members.Fail("\"lsb\" must be another controller than \"cc\"");
  }
  members.Integer("channel", 1, 16, &rule->channel);
  members.Integer("deck", 1, kDeckCount, &rule->deck);
}

void ReadCommand(Members& members, const CommandCheck& check, Rule* rule) {
  members.Text("command", &rule->command);
  members.Text("argument", &rule->argument);
  members.Text("release", &rule->release);
  if (rule->command.empty()) members.Fail("\"command\" must name a command");
  for (const char* key : {"encoding", "seconds", "takeover", "range"}) {
    if (members.Has(key)) members.Fail("\"" + std::string(key) + "\" belongs to a control");
  }
  if (!rule->command.empty()) {
    if (const std::string problem = check(rule->command, rule->argument); !problem.empty())
      members.Fail(problem);
  }
  if (!rule->release.empty()) {
    if (const std::string problem = check(rule->release, ""); !problem.empty())
      members.Fail(problem);
  }
  if (rule->message == RuleMessage::kPitchBend) members.Fail("a pitch bend drives a control");
  if (rule->lsb >= 0) members.Fail("a 14-bit pair drives a control");
}

void ReadControl(Members& members, Rule* rule) {
  std::string name;
  members.Text("control", &name);
  rule->control = FindContinuousControl(name);
  if (rule->control == nullptr) return members.Fail("no control is called \"" + name + "\"");
  const bool relative = rule->control->scale == ControlScale::kRelative;
  if (relative && rule->message != RuleMessage::kControlChange) {
    members.Fail("a jog wheel sends a \"cc\"");
  }
  if (relative != members.Has("encoding")) {
    members.Fail(relative ? "a jog wheel needs its \"encoding\""
                          : "\"encoding\" belongs to a jog wheel");
  }
  int encoding = static_cast<int>(rule->encoding);
  members.Choice("encoding", kEncodings, &encoding);
  rule->encoding = static_cast<JogEncoding>(encoding);
  members.Number("seconds", 0, kMaxJogSeconds, &rule->jog_seconds);
  members.Boolean("takeover", &rule->takeover);
  if (relative && rule->takeover) members.Fail("a jog wheel has no position to take over");
  if (rule->control->master && members.Has("deck"))
    members.Fail("\"" + name + "\" is the master section's, of no deck");
  double range_percent = rule->range * kPercent;
  members.Number("range", 0, kMaxRangePercent, &range_percent);
  rule->range = range_percent / kPercent;
}

void ReadLed(const cJSON* item, Members& rule_members, Rule* rule) {
  if (item == nullptr) return;
  if (!cJSON_IsObject(item)) return rule_members.Fail("\"led\" must be an object");
  Members members(item, "");
  members.OnlyKeys({"state", "hotcue", "on", "off", "comment"});
  int state = -1;
  members.Choice("state", kStates, &state);
  if (state < 0) members.Fail("\"state\" names what it shows, like \"playing\"");
  members.Integer("hotcue", 1, kHotCues, &rule->led.hot_cue);
  if ((state == static_cast<int>(DeckState::kHotCueSet)) != members.Has("hotcue"))
    members.Fail("\"hotcue\" (1 to 8) goes with the state \"hotcue-set\" alone");
  members.Bytes("on", &rule->led.on);
  members.Bytes("off", &rule->led.off);
  if (rule->led.on.empty() && rule->led.off.empty()) members.Fail("needs \"on\" or \"off\"");
  if (members.failed()) return rule_members.Fail("\"led\": " + members.reason());
  rule->led.state = static_cast<DeckState>(state);
  rule->has_led = true;
}

bool ReadRule(const cJSON* item, int index, const CommandCheck& check, Rule* rule,
              std::string* reason) {
  Members members(item, "rule " + std::to_string(index) + ": ");
  if (!cJSON_IsObject(item)) members.Fail("must be an object");
  if (!members.failed()) {
    members.OnlyKeys({"note", "cc", "pitch_bend", "lsb", "channel", "deck", "command", "argument",
                      "release", "control", "encoding", "seconds", "takeover", "range", "led",
                      "comment"});
    ReadMessage(members, rule);
    const bool command = members.Has("command");
    if (command == members.Has("control")) {
      members.Fail("needs either a \"command\" or a \"control\"");
    } else if (command) {
      ReadCommand(members, check, rule);
    } else {
      ReadControl(members, rule);
    }
    for (const char* key : {"release", "argument"}) {
      if (members.Has(key) && !command)
        members.Fail("\"" + std::string(key) + "\" belongs to a command");
    }
    ReadLed(cJSON_GetObjectItemCaseSensitive(item, "led"), members, rule);
    members.Text("comment", &rule->comment);
  }
  *reason = members.reason();
  return !members.failed();
}

void AddText(cJSON* object, const char* key, const std::string& text) {
  if (!text.empty()) cJSON_AddStringToObject(object, key, text.c_str());
}

void AddMessage(cJSON* object, const Rule& rule) {
  switch (rule.message) {
    case RuleMessage::kNote:
      cJSON_AddNumberToObject(object, "note", rule.number);
      break;
    case RuleMessage::kControlChange:
      cJSON_AddNumberToObject(object, "cc", rule.number);
      if (rule.lsb >= 0) cJSON_AddNumberToObject(object, "lsb", rule.lsb);
      break;
    case RuleMessage::kPitchBend:
      cJSON_AddTrueToObject(object, "pitch_bend");
      break;
  }
  if (rule.channel != 0) cJSON_AddNumberToObject(object, "channel", rule.channel);
  if (rule.deck != 0) cJSON_AddNumberToObject(object, "deck", rule.deck);
}

void AddControl(cJSON* object, const Rule& rule) {
  cJSON_AddStringToObject(object, "control", std::string(rule.control->name).c_str());
  switch (rule.control->scale) {
    case ControlScale::kRelative:
      cJSON_AddStringToObject(
          object, "encoding",
          std::string(NameOf(kEncodings, static_cast<int>(rule.encoding))).c_str());
      cJSON_AddNumberToObject(object, "seconds", rule.jog_seconds);
      return;
    case ControlScale::kBipolarRatio:
      cJSON_AddNumberToObject(object, "range", rule.range * kPercent);
      break;
    case ControlScale::kFaderDecibels:
    case ControlScale::kLinear:
      break;
  }
  cJSON_AddBoolToObject(object, "takeover", rule.takeover);
}

cJSON* RuleToJson(const Rule& rule) {
  cJSON* object = cJSON_CreateObject();
  AddMessage(object, rule);
  if (rule.control != nullptr) {
    AddControl(object, rule);
  } else {
    AddText(object, "command", rule.command);
    AddText(object, "argument", rule.argument);
    AddText(object, "release", rule.release);
  }
  if (rule.has_led) {
    cJSON* led = cJSON_AddObjectToObject(object, "led");
    cJSON_AddStringToObject(led, "state",
                            std::string(NameOf(kStates, static_cast<int>(rule.led.state))).c_str());
    if (rule.led.hot_cue != 0) cJSON_AddNumberToObject(led, "hotcue", rule.led.hot_cue);
    AddText(led, "on", HexText(rule.led.on));
    AddText(led, "off", HexText(rule.led.off));
  }
  AddText(object, "comment", rule.comment);
  return object;
}

}  // namespace

bool MappingFromJson(const cJSON* root, const CommandCheck& check, Mapping* mapping,
                     std::string* reason) {
  Members members(root, "");
  if (!cJSON_IsObject(root)) {
    *reason = "not a JSON object";
    return false;
  }
  members.OnlyKeys({"name", "port", "output", "rules", "comment"});
  members.Text("name", &mapping->name);
  members.Text("comment", &mapping->comment);
  members.Text("port", &mapping->port);
  members.Text("output", &mapping->output);
  if (mapping->port.empty()) members.Fail("needs a \"port\" name pattern");
  const cJSON* rules = cJSON_GetObjectItemCaseSensitive(root, "rules");
  if (!cJSON_IsArray(rules)) members.Fail("needs a \"rules\" array");
  if (members.failed()) {
    *reason = members.reason();
    return false;
  }
  int index = 0;
  for (const cJSON* item = rules->child; item != nullptr; item = item->next) {
    Rule rule;
    if (!ReadRule(item, ++index, check, &rule, reason)) return false;
    mapping->rules.push_back(std::move(rule));
  }
  return true;
}

cJSON* MappingToJson(const Mapping& mapping) {
  cJSON* root = cJSON_CreateObject();
  AddText(root, "name", mapping.name);
  AddText(root, "comment", mapping.comment);
  cJSON_AddStringToObject(root, "port", mapping.port.c_str());
  AddText(root, "output", mapping.output);
  cJSON* rules = cJSON_AddArrayToObject(root, "rules");
  for (const Rule& rule : mapping.rules) cJSON_AddItemToArray(rules, RuleToJson(rule));
  return root;
}

}  // namespace axo::midi
