#include "midi/mapping_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/fixture_files.h"
#include "tests/midi/parsed_mapping.h"

namespace axo::midi {
namespace {

constexpr const char* kFullMapping = R"({
  "name": "Test pad", "port": "Pad*", "output": "Pad*out", "comment": "for the tests",
  "rules": [
    {"note": 36, "channel": 1, "command": "play", "comment": "big button",
     "led": {"state": "playing", "on": "90 24 7f", "off": "90 24 00"}},
    {"note": 38, "command": "cue-down", "release": "cue-up", "deck": 3},
    {"cc": 7, "lsb": 39, "channel": 2, "control": "volume", "takeover": true},
    {"pitch_bend": true, "control": "tempo", "range": 16},
    {"cc": 16, "control": "jog", "encoding": "offset", "seconds": 0.05},
    {"note": 44, "command": "hotcue", "argument": "3",
     "led": {"state": "hotcue-set", "hotcue": 3, "on": "90 2c 7f"}},
    {"cc": 14, "lsb": 46, "control": "master-gain", "takeover": true}
  ]})";

TEST(MappingFileTest, ReadsEveryKindOfRuleAndWritesItBack) {
  const Mapping mapping = ParsedMapping(kFullMapping);
  ASSERT_EQ(mapping.rules.size(), 7u);
  EXPECT_EQ(mapping.name, "Test pad");
  EXPECT_EQ(mapping.port, "Pad*");
  EXPECT_EQ(mapping.output, "Pad*out");
  const Rule& play = mapping.rules[0];
  EXPECT_EQ(play.message, RuleMessage::kNote);
  EXPECT_EQ(play.number, 36);
  EXPECT_EQ(play.channel, 1);
  EXPECT_EQ(play.command, "play");
  ASSERT_TRUE(play.has_led);
  EXPECT_EQ(play.led.state, DeckState::kPlaying);
  EXPECT_EQ(play.led.on, (std::vector<uint8_t>{0x90, 0x24, 0x7f}));
  EXPECT_EQ(mapping.rules[1].release, "cue-up");
  EXPECT_EQ(mapping.rules[1].deck, 3);
  EXPECT_EQ(mapping.rules[1].channel, 0);
  const Rule& volume = mapping.rules[2];
  EXPECT_EQ(volume.lsb, 39);
  EXPECT_EQ(volume.control->name, "volume");
  EXPECT_TRUE(volume.takeover);
  EXPECT_DOUBLE_EQ(mapping.rules[3].range, 0.16);
  EXPECT_EQ(mapping.rules[4].encoding, JogEncoding::kOffset);
  EXPECT_DOUBLE_EQ(mapping.rules[4].jog_seconds, 0.05);
  EXPECT_EQ(mapping.rules[5].argument, "3");
  EXPECT_EQ(mapping.rules[5].led.state, DeckState::kHotCueSet);
  EXPECT_EQ(mapping.rules[5].led.hot_cue, 3);
  EXPECT_EQ(mapping.rules[6].control->name, "master-gain");
  EXPECT_TRUE(mapping.rules[6].takeover);

  const Mapping again = ParsedMapping(MappingText(mapping));
  EXPECT_EQ(MappingText(again), MappingText(mapping));
  EXPECT_EQ(again.rules[0].comment, "big button");
  EXPECT_EQ(again.comment, "for the tests");
}

struct MalformedCase {
  const char* text;
  const char* reason;
};

TEST(MappingFileTest, NamesTheFaultOfAMalformedMapping) {
  const MalformedCase cases[] = {
      {"", "not JSON (near byte 0)"},
      {R"({"port": "x", "rules": [})", "not JSON (near byte 24)"},
      {"[]", "not a JSON object"},
      {R"({"rules": []})", "needs a \"port\" name pattern"},
      {R"({"port": "x"})", "needs a \"rules\" array"},
      {R"({"port": "x", "rules": [], "extra": 1})", "unknown member \"extra\""},
      {R"({"port": "x", "rules": [5]})", "rule 1: must be an object"},
      {R"({"port": "x", "rules": [{"command": "play"}]})",
       "rule 1: needs exactly one of \"note\", \"cc\" and \"pitch_bend\""},
      {R"({"port": "x", "rules": [{"note": 1, "cc": 2, "command": "play"}]})",
       "rule 1: needs exactly one of \"note\", \"cc\" and \"pitch_bend\""},
      {R"({"port": "x", "rules": [{"note": 128, "command": "play"}]})",
       "rule 1: \"note\" must be a whole number from 0 to 127"},
      {R"({"port": "x", "rules": [{"note": 1.5, "command": "play"}]})",
       "rule 1: \"note\" must be a whole number from 0 to 127"},
      {R"({"port": "x", "rules": [{"note": 1, "channel": 0, "command": "play"}]})",
       "rule 1: \"channel\" must be a whole number from 1 to 16"},
      {R"({"port": "x", "rules": [{"note": 1, "deck": 13, "command": "play"}]})",
       "rule 1: \"deck\" must be a whole number from 1 to 12"},
      {R"({"port": "x", "rules": [{"note": 1, "command": "play"}, {"note": 2, "command": "plya"}]})",
       "rule 2: no command is called \"plya\""},
      {R"({"port": "x", "rules": [{"note": 1, "command": "play", "release": 3}]})",
       "rule 1: \"release\" must be a text"},
      {R"({"port": "x", "rules": [{"note": 1, "command": "hotcue"}]})",
       "rule 1: \"hotcue\" needs an \"argument\": a hot cue from 1 to 8"},
      {R"({"port": "x", "rules": [{"note": 1, "command": "hotcue", "argument": "9"}]})",
       "rule 1: \"hotcue\" needs an \"argument\": a hot cue from 1 to 8"},
      {R"({"port": "x", "rules": [{"note": 1, "command": "play", "argument": "3"}]})",
       "rule 1: \"play\" takes no argument"},
      {R"({"port": "x", "rules": [{"note": 1, "command": "play", "release": "hotcue"}]})",
       "rule 1: \"hotcue\" needs an \"argument\": a hot cue from 1 to 8"},
      {R"({"port": "x", "rules": [{"cc": 1, "control": "volume", "argument": "3"}]})",
       "rule 1: \"argument\" belongs to a command"},
      {R"({"port": "x", "rules": [{"note": 1}]})",
       "rule 1: needs either a \"command\" or a \"control\""},
      {R"({"port": "x", "rules": [{"note": 1, "command": "play", "control": "volume"}]})",
       "rule 1: needs either a \"command\" or a \"control\""},
      {R"({"port": "x", "rules": [{"cc": 1, "control": "loudness"}]})",
       "rule 1: no control is called \"loudness\""},
      {R"({"port": "x", "rules": [{"pitch_bend": true, "command": "play"}]})",
       "rule 1: a pitch bend drives a control"},
      {R"({"port": "x", "rules": [{"pitch_bend": false, "control": "tempo"}]})",
       "rule 1: \"pitch_bend\" must be true"},
      {R"({"port": "x", "rules": [{"note": 1, "lsb": 33, "control": "volume"}]})",
       "rule 1: \"lsb\" belongs to a \"cc\" rule"},
      {R"({"port": "x", "rules": [{"cc": 1, "lsb": 1, "control": "volume"}]})",
       "rule 1: \"lsb\" must be another controller than \"cc\""},
      {R"({"port": "x", "rules": [{"cc": 1, "lsb": 33, "command": "play"}]})",
       "rule 1: a 14-bit pair drives a control"},
      {R"({"port": "x", "rules": [{"cc": 1, "control": "jog"}]})",
       "rule 1: a jog wheel needs its \"encoding\""},
      {R"({"port": "x", "rules": [{"note": 1, "control": "jog", "encoding": "offset"}]})",
       "rule 1: a jog wheel sends a \"cc\""},
      {R"({"port": "x", "rules": [{"cc": 1, "control": "jog", "encoding": "sign"}]})",
       "rule 1: \"encoding\" cannot be \"sign\""},
      {R"({"port": "x", "rules": [{"cc": 1, "control": "volume", "encoding": "offset"}]})",
       "rule 1: \"encoding\" belongs to a jog wheel"},
      {R"({"port": "x", "rules": [{"cc": 1, "control": "tempo", "range": 80}]})",
       "rule 1: \"range\" must be a number from 0 to 75"},
      {R"({"port": "x", "rules": [{"cc": 1, "deck": 2, "control": "crossfader"}]})",
       "rule 1: \"crossfader\" is the master section's, of no deck"},
      {R"({"port": "x", "rules": [{"note": 1, "command": "play", "takeover": true}]})",
       "rule 1: \"takeover\" belongs to a control"},
      {R"({"port": "x", "rules": [{"note": 1, "command": "play", "led": {"on": "90 01 7f"}}]})",
       "rule 1: \"led\": \"state\" names what it shows, like \"playing\""},
      {R"({"port": "x", "rules": [{"note": 1, "command": "play", "led": {"state": "loop"}}]})",
       "rule 1: \"led\": \"state\" cannot be \"loop\""},
      {R"({"port": "x", "rules": [{"note": 1, "command": "play",
          "led": {"state": "playing", "on": "9 1"}}]})",
       "rule 1: \"led\": \"on\" must be MIDI bytes in hex, like \"90 24 7f\""},
      {R"({"port": "x", "rules": [{"note": 1, "command": "play", "led": {"state": "playing"}}]})",
       "rule 1: \"led\": needs \"on\" or \"off\""},
      {R"({"port": "x", "rules": [{"note": 1, "command": "play",
          "led": {"state": "hotcue-set", "on": "90 01 7f"}}]})",
       "rule 1: \"led\": \"hotcue\" (1 to 8) goes with the state \"hotcue-set\" alone"},
      {R"({"port": "x", "rules": [{"note": 1, "command": "play",
          "led": {"state": "loop-on", "hotcue": 2, "on": "90 01 7f"}}]})",
       "rule 1: \"led\": \"hotcue\" (1 to 8) goes with the state \"hotcue-set\" alone"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.text);
    Mapping mapping;
    std::string reason;
    EXPECT_FALSE(ParseMapping(c.text, ButtonCommandProblem, &mapping, &reason));
    EXPECT_EQ(reason, c.reason);
  }
}

TEST(MappingFileTest, AFolderSkipsEachBadFileWithOneMessage) {
  fixtures::TempDir dir;
  fixtures::WriteTextFile(dir.File("a.json"), R"({"port": "A*", "rules": []})");
  fixtures::WriteTextFile(dir.File("b.json"), R"({"port": "B*", "rules": [{"note": 1}, 7]})");
  fixtures::WriteTextFile(dir.File("c.json"), kFullMapping);
  fixtures::WriteTextFile(dir.File("notes.txt"), "not a mapping");
  std::filesystem::create_directory(dir.File("d.json"));
  std::vector<std::string> messages;
  const std::vector<Mapping> mappings =
      ReadMappingFolder(dir.path(), ButtonCommandProblem, &messages);
  ASSERT_EQ(mappings.size(), 2u);
  EXPECT_EQ(mappings[0].port, "A*");
  EXPECT_EQ(mappings[0].path, dir.File("a.json"));
  EXPECT_EQ(mappings[1].port, "Pad*");
  EXPECT_EQ(messages,
            (std::vector<std::string>{
                dir.File("b.json") + ": rule 1: needs either a \"command\" or a \"control\"",
                dir.File("d.json") + ": Is a directory"}));

  messages.clear();
  EXPECT_TRUE(ReadMappingFolder(dir.File("missing"), ButtonCommandProblem, &messages).empty());
  EXPECT_TRUE(messages.empty());
}

TEST(MappingFileTest, WritesAtomicallyWhatReadsBack) {
  fixtures::TempDir dir;
  Mapping mapping = ParsedMapping(kFullMapping);
  mapping.path = dir.File("pad.json");
  std::string message;
  ASSERT_TRUE(WriteMappingFile(mapping, &message)) << message;
  Mapping read;
  ASSERT_TRUE(ReadMappingFile(mapping.path, ButtonCommandProblem, &read, &message)) << message;
  EXPECT_EQ(MappingText(read), MappingText(mapping));

  mapping.path = dir.File("missing/pad.json");
  EXPECT_FALSE(WriteMappingFile(mapping, &message));
  EXPECT_EQ(message, mapping.path + ": No such file or directory");
}

struct PortCase {
  const char* pattern;
  const char* port;
  bool matches;
};

TEST(MappingFileTest, PortPatternsMatchWithWildcardsAndAnyCase) {
  const PortCase cases[] = {
      {"*", "anything", true},
      {"*", "", true},
      {"Pad*", "pad mk2:pad mk2 MIDI 1 20:0", true},
      {"Pad*", "My Pad", false},
      {"*pad*", "My Pad 2", true},
      {"Pad ?", "Pad 2", true},
      {"Pad ?", "Pad 22", false},
      {"*:*midi 1*", "X1:X1 MIDI 1 24:0", true},
      {"a*b*c", "abxbc", true},
      {"a*b*c", "abxbd", false},
  };
  for (const PortCase& c : cases) {
    EXPECT_EQ(PortMatches(c.pattern, c.port), c.matches) << c.pattern << " / " << c.port;
  }
}

TEST(MappingFileTest, APortTakesTheFirstMatchingMappingAndTheCatchAllLast) {
  std::vector<Mapping> mappings(3);
  mappings[0].port = "*";
  mappings[1].port = "Pad*";
  mappings[2].port = "*Pad*";
  EXPECT_EQ(MappingForPort(mappings, "Pad 1"), &mappings[1]);
  EXPECT_EQ(MappingForPort(mappings, "My Pad"), &mappings[2]);
  EXPECT_EQ(MappingForPort(mappings, "Keys"), &mappings[0]);
  mappings.erase(mappings.begin());
  EXPECT_EQ(MappingForPort(mappings, "Keys"), nullptr);
}

TEST(MappingFileTest, TheShippedMappingsRead) {
  std::vector<std::string> messages;
  const std::vector<Mapping> mappings =
      ReadMappingFolder(AXO_SHIPPED_CONTROLLERS, ButtonCommandProblem, &messages);
  EXPECT_EQ(messages, std::vector<std::string>());
  EXPECT_FALSE(mappings.empty());
}

}  // namespace
}  // namespace axo::midi
