// axo-tool midi: the translate command over the player's mapping code, and the port list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/fixture_files.h"
#include "tests/tools/tool_process.h"

namespace axo::tool {
namespace {

using testing::RunTool;
using testing::RunToolWithInput;

constexpr const char* kMapping = R"({"port": "*", "rules": [
  {"note": 36, "channel": 1, "command": "play"},
  {"note": 38, "deck": 2, "command": "cue-down", "release": "cue-up"},
  {"cc": 7, "lsb": 39, "control": "volume"},
  {"cc": 8, "control": "tempo", "range": 10, "takeover": true},
  {"cc": 16, "control": "jog", "encoding": "twos-complement"},
  {"note": 44, "command": "hotcue", "argument": "3"},
  {"cc": 14, "control": "master-gain", "takeover": true},
  {"cc": 15, "control": "crossfader"}
]})";

struct TranslateCase {
  const char* line;
  const char* json;
};

TEST(MidiCommandTest, TranslatePrintsWhatEachLineMapsTo) {
  fixtures::TempDir dir;
  const std::string mapping = dir.File("pad.json");
  fixtures::WriteTextFile(mapping, kMapping);
  const TranslateCase cases[] = {
      {"90 24 7f", R"({"message":"90 24 7f","deck":1,"command":"play"})"},
      {"90 24 7F", R"({"message":"90 24 7f","deck":1,"command":"play"})"},
      {"91 24 7f", R"({"message":"91 24 7f","unmapped":true})"},
      {"80 24 00", R"({"message":"80 24 00","unmapped":true})"},
      {"90 26 40", R"({"message":"90 26 40","deck":2,"command":"cue-down"})"},
      {"90 26 00", R"({"message":"90 26 00","deck":2,"command":"cue-up"})"},
      // a 14-bit pair: the MSB alone (LSB 0), then the LSB
      {"b0 07 7f", R"({"message":"b0 07 7f","deck":1,"control":"volume",)"
                   R"("value":-0.13519791057835634})"},
      {"b0 27 7f", R"({"message":"b0 27 7f","deck":1,"control":"volume","value":0})"},
      // soft-takeover: a fresh deck's tempo is 1, the fader's centre
      {"b0 08 00", R"({"message":"b0 08 00","deck":1,"control":"tempo","waiting":true})"},
      {"b0 08 7f", R"({"message":"b0 08 7f","deck":1,"control":"tempo","value":1.1})"},
      {"b0 10 7e", R"({"message":"b0 10 7e","deck":1,"control":"jog","seconds":-0.02})"},
      {"90 2c 7f", R"({"message":"90 2c 7f","deck":1,"command":"hotcue","argument":"3"})"},
      // the master section's, for no deck: the gain from 0 dB, the knob's centre
      {"b0 0e 7f", R"({"message":"b0 0e 7f","control":"master-gain","waiting":true})"},
      {"b0 0e 41", R"({"message":"b0 0e 41","control":"master-gain",)"
                   R"("value":0.1904761904761898})"},
      {"b0 0e 00", R"({"message":"b0 0e 00","control":"master-gain","value":-60})"},
      {"b0 0f 00", R"({"message":"b0 0f 00","control":"crossfader","value":-1})"},
      {"b0 0f 7f", R"({"message":"b0 0f 7f","control":"crossfader","value":1})"},
      {"24 7f", R"({"message":"24 7f","unmapped":true})"},
      {"f0 7e 7f f7", R"({"message":"f0 7e 7f f7","unmapped":true})"},
      {"hello", R"({"message":"hello","error":"not hex bytes"})"},
  };
  std::string input;
  std::vector<std::string> expected;
  for (const TranslateCase& c : cases) {
    input += std::string(c.line) + "\n\n";  // blank lines are skipped
    expected.push_back(c.json);
  }
  const auto run = RunToolWithInput({"midi", "translate", "--mapping", mapping}, input);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.OutLines(), expected);
  EXPECT_EQ(run.err, "");
}

TEST(MidiCommandTest, TranslateTakesTheCurrentDeckAsAsked) {
  fixtures::TempDir dir;
  fixtures::WriteTextFile(dir.File("pad.json"), kMapping);
  const auto run = RunToolWithInput(
      {"midi", "translate", "--mapping", dir.File("pad.json"), "--deck", "7"}, "90 24 7f\n");
  EXPECT_EQ(run.OutLines(),
            std::vector<std::string>{R"({"message":"90 24 7f","deck":7,"command":"play"})"});
}

TEST(MidiCommandTest, AMalformedMappingFailsWithItsFileAndReason) {
  fixtures::TempDir dir;
  const std::string mapping = dir.File("bad.json");
  fixtures::WriteTextFile(mapping, R"({"port": "*", "rules": [{"note": 1, "command": "plya"}]})");
  const auto run = RunToolWithInput({"midi", "translate", "--mapping", mapping}, "90 01 7f\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "axo-tool: " + mapping + ": rule 1: no command is called \"plya\"\n");
}

TEST(MidiCommandTest, ListPrintsOneLinePerPortAndNothingElse) {
  // This machine may have no MIDI system at all: then no line, and still no complaint.
  const auto run = RunTool({"midi", "list"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  for (const std::string& line : run.OutLines()) {
    EXPECT_TRUE(line.find(R"("api":"alsa"})") != std::string::npos ||
                line.find(R"("api":"jack"})") != std::string::npos)
        << line;
  }
}

}  // namespace
}  // namespace axo::tool
