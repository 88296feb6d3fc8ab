#include "midi/learn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/mapping_file.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/midi/parsed_mapping.h"

namespace axo::midi {
namespace {

struct LearnCase {
  const char* hex;
  const char* command;  // or
  const char* control;
  const char* rule;  // the learned rule as its file writes it; "" when refused
  const char* argument = "";
  int deck = 0;
};

// The rule's JSON text, as a mapping file holds it.
std::string RuleText(const Rule& rule) {
  Mapping mapping;
  mapping.port = "*";
  mapping.rules.push_back(rule);
  const std::string text = MappingText(mapping);
  const size_t open = text.find('{', text.find('['));
  const size_t close = text.rfind('}', text.rfind(']'));
  std::string rule_text = text.substr(open, close - open + 1);
  std::erase_if(rule_text, [](char c) { return c == '\n' || c == '\t'; });
  return rule_text;
}

TEST(LearnTest, AMovedControlGivesTheRuleForTheChosenTarget) {
  const LearnCase cases[] = {
      {"92 24 7f", "play", nullptr, R"({"note":36,"channel":3,"command":"play"})"},
      {"90 26 7f", "cue-down", nullptr,
       R"({"note":38,"channel":1,"command":"cue-down","release":"cue-up"})"},
      {"b0 14 7f", "stop", nullptr, R"({"cc":20,"channel":1,"command":"stop"})"},
      {"b0 07 30", nullptr, "volume", R"({"cc":7,"channel":1,"control":"volume","takeover":true})"},
      {"e0 00 40", nullptr, "tempo",
       R"({"pitch_bend":true,"channel":1,"control":"tempo","range":8,"takeover":true})"},
      {"b0 10 7f", nullptr, "jog",
       R"({"cc":16,"channel":1,"control":"jog","encoding":"twos-complement","seconds":0.01})"},
      {"b0 10 41", nullptr, "jog",
       R"({"cc":16,"channel":1,"control":"jog","encoding":"offset","seconds":0.01})"},
      {"90 2c 7f", "hotcue", nullptr,
       R"({"note":44,"channel":1,"deck":2,"command":"hotcue","argument":"3"})", "3", 2},
      {"90 2d 7f", "beatloop", nullptr,
       R"({"note":45,"channel":1,"command":"beatloop","argument":"0.5"})", "0.5"},
      {"90 2e 7f", "master-gain-up", nullptr,
       R"({"note":46,"channel":1,"command":"master-gain-up"})", "", 5},  // the master's: no deck
      {"b0 0e 40", nullptr, "master-gain",
       R"({"cc":14,"channel":1,"control":"master-gain","takeover":true})", "", 4},
      {"e0 00 40", nullptr, "crossfader",
       R"({"pitch_bend":true,"channel":1,"control":"crossfader","takeover":true})"},
      {"90 2c 7f", "hotcue", nullptr, "", "9"},
      {"90 2c 7f", "hotcue", nullptr, ""},
      {"90 24 7f", "play", nullptr, "", "1"},
      {"80 24 00", "play", nullptr, ""},
      {"e0 00 40", "play", nullptr, ""},
      {"90 24 7f", nullptr, "volume", ""},
      {"e0 00 40", nullptr, "jog", ""},
  };
  for (const LearnCase& c : cases) {
    SCOPED_TRACE(c.hex);
    LearnTarget target;
    if (c.command != nullptr) target.command = c.command;
    if (c.control != nullptr) target.control = FindContinuousControl(c.control);
    target.argument = c.argument;
    target.deck = c.deck;
    std::string reason;
    const auto rule = LearnedRule(*ParseMessage(*ParseHexBytes(c.hex)), target, &reason);
    ASSERT_EQ(rule.has_value(), *c.rule != '\0') << reason;
    if (rule) {
      EXPECT_EQ(RuleText(*rule), c.rule);
      // What learn writes, the reader takes.
      ParsedMapping(R"({"port": "*", "rules": [)" + RuleText(*rule) + "]}");
    } else {
      EXPECT_FALSE(reason.empty());
    }
  }
}

TEST(LearnTest, PortPatternsLeaveOutAlsasNumbers) {
  EXPECT_EQ(PortPatternFor("Pad:Pad MIDI 1 20:0"), "Pad:Pad MIDI 1*");
  EXPECT_EQ(PortPatternFor("system:midi_capture_1"), "system:midi_capture_1");
  EXPECT_EQ(PortPatternFor("Pad 2"), "Pad 2");
  EXPECT_EQ(PortPatternFor("Pad :"), "Pad :");
}

class LearnFileTest : public testing::Test {
 protected:
  Rule Learned(const char* hex, const char* command) {
    std::string reason;
    LearnTarget target;
    target.command = command;
    return *LearnedRule(*ParseMessage(*ParseHexBytes(hex)), target, &reason);
  }

  fixtures::TempDir shipped_;
  fixtures::TempDir own_;
};

TEST_F(LearnFileTest, AShippedMappingIsCopiedIntoANewFileThatTakesThePort) {
  Mapping shipped = ParsedMapping(R"({"name": "Keys", "port": "*", "rules": [
      {"note": 36, "channel": 1, "command": "play"}, {"note": 37, "command": "stop"}]})");
  shipped.path = shipped_.File("keys.json");
  std::vector<Mapping> mappings = {shipped};
  std::string written, message;
  ASSERT_TRUE(AddLearnedRule(&mappings, "Pad:Pad MIDI 1 20:0", Learned("90 24 7f", "pause"),
                             own_.Folder(), &written, &message))
      << message;
  EXPECT_EQ(written, own_.File("learned-Pad-Pad-MIDI-1-.json"));
  ASSERT_EQ(mappings.size(), 2u);
  EXPECT_EQ(MappingForPort(mappings, "Pad:Pad MIDI 1 24:0"), &mappings[0]);
  EXPECT_EQ(MappingForPort(mappings, "Other"), &mappings[1]);
  Mapping read;
  ASSERT_TRUE(ReadMappingFile(written, ButtonCommandProblem, &read, &message)) << message;
  EXPECT_EQ(read.port, "Pad:Pad MIDI 1*");
  EXPECT_EQ(read.name, "Keys");
  ASSERT_EQ(read.rules.size(), 2u);  // the new note 36 of channel 1 replaced the old one
  EXPECT_EQ(read.rules[0].command, "pause");
  EXPECT_EQ(read.rules[1].command, "stop");
}

TEST_F(LearnFileTest, AnOwnMappingGetsTheRuleInItsFile) {
  Mapping own = ParsedMapping(R"({"port": "Pad*", "rules": [{"note": 37, "command": "stop"}]})");
  own.path = own_.File("pad.json");
  std::vector<Mapping> mappings = {own};
  std::string written, message;
  ASSERT_TRUE(AddLearnedRule(&mappings, "Pad 1", Learned("90 24 7f", "play"), own_.Folder(),
                             &written, &message));
  EXPECT_EQ(written, own.path);
  ASSERT_EQ(mappings.size(), 1u);
  EXPECT_EQ(mappings[0].rules.size(), 2u);
  Mapping read;
  ASSERT_TRUE(ReadMappingFile(own.path, ButtonCommandProblem, &read, &message));
  EXPECT_EQ(MappingText(read), MappingText(mappings[0]));

  mappings[0].path = own_.File("gone/pad.json");
  const std::vector<Mapping> before = mappings;
  EXPECT_FALSE(AddLearnedRule(&mappings, "Pad 1", Learned("90 25 7f", "play"), own_.Folder(),
                              &written, &message));
  EXPECT_EQ(message, own_.File("gone/pad.json") + ": No such file or directory");
  EXPECT_EQ(MappingText(mappings[0]), MappingText(before[0]));
}

}  // namespace
}  // namespace axo::midi
