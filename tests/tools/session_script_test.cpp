// Session scripts as a person writes them, and every way one can be wrong, with its line.
#include "tools/session_script.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace axo::tool {
namespace {

constexpr int kRate = 44100;
using Kind = SessionCommand::Kind;

SessionScript Parsed(const std::string& text) {
  SessionScript script;
  ScriptError error;
  EXPECT_TRUE(ParseSessionScript(text, kRate, "/music/sets/", &script, &error))
      << "line " << error.line << ": " << error.message;
  return script;
}

TEST(SessionScriptTest, ReadsTheLinesOfAScript) {
  SessionScript script = Parsed(
      "\xEF\xBB\xBF# warm-up\r\n"
      "0.000  1 load  tracks/intro.flac\r\n"
      "0.000  1 play\n"
      "\n"
      "12.500 2 load \"/abs/My Song #2.mp3\"   # the next one\n"
      "12.500 3 load Song#3.flac\n"
      "45.250 1 volume -6\n"
      "60     2 tempo 8\n"
      "60     2 pitch -20\n"
      "61     5 eject\n"
      "62     1 fast-rewind-down\n"
      "90.000   end\n");
  ASSERT_EQ(script.commands.size(), 10u);
  EXPECT_TRUE(script.has_end);
  const SessionCommand& load = script.commands[0];
  EXPECT_EQ(load.line, 2);
  EXPECT_EQ(load.kind, Kind::kLoad);
  EXPECT_EQ(load.deck, 1);
  EXPECT_EQ(load.file, "/music/sets/tracks/intro.flac");  // from the script's folder
  const SessionCommand& play = script.commands[1];
  EXPECT_EQ(play.kind, Kind::kControl);
  EXPECT_EQ(play.command.action, TrackAction::kPlay);
  EXPECT_EQ(play.command.track, 1);
  EXPECT_EQ(script.commands[2].line, 5);
  EXPECT_EQ(script.commands[2].file, "/abs/My Song #2.mp3");
  EXPECT_EQ(script.commands[2].frame, 551250);
  EXPECT_EQ(script.commands.at(3).file, "/music/sets/Song#3.flac");  // no comment in a name
  script.commands.erase(script.commands.begin() + 3);
  EXPECT_EQ(script.commands[3].command.action, TrackAction::kSetVolume);
  EXPECT_EQ(script.commands[3].command.value, -6.0);
  EXPECT_EQ(script.commands[3].frame, 1995525);  // 45.25 s exactly
  EXPECT_EQ(script.commands[4].command.action, TrackAction::kSetTempo);
  EXPECT_DOUBLE_EQ(script.commands[4].command.value, 1.08);
  EXPECT_DOUBLE_EQ(script.commands[5].command.value, 0.8);
  EXPECT_EQ(script.commands[6].command.action, TrackAction::kEject);
  EXPECT_EQ(script.commands[6].command.track, 5);  // the script's deck, not the key's
  ASSERT_TRUE(script.commands[7].control->first.has_value());
  EXPECT_EQ(script.commands[8].kind, Kind::kEnd);
  EXPECT_EQ(script.commands[8].deck, 0);
  EXPECT_EQ(script.commands[8].frame, 90 * kRate);
}

// The first frame at or after the time, from the decimal text itself: 0.1 s is frame 4410, not
// the 4411 that 0.1 * 44100 in binary floating point would round up to.
TEST(SessionScriptTest, TimesTakeTheFirstFrameAtOrAfterThem) {
  const std::pair<const char*, int64_t> cases[] = {
      {"0", 0},
      {"0.1", 4410},
      {"0.00001", 1},
      {"1", 44100},
      {"0.5000000", 22050},
      {"2.000022675", 88201},
      {"999999999", 999999999LL * kRate},
  };
  for (const auto& [time, frame] : cases) {
    const SessionScript script = Parsed(std::string(time) + " - end");
    ASSERT_EQ(script.commands.size(), 1u) << time;
    EXPECT_EQ(script.commands[0].frame, frame) << time;
  }
}

TEST(SessionScriptTest, TheMasterSectionActsOnNoDeckAndASideOnItsDeck) {
  const SessionScript script = Parsed(
      "0 - master-gain -6\n"
      "0 - limiter\n"
      "0 - crossfader -1\n"
      "0 - crossfader 0.25\n"
      "0 - crossfader-step-b\n"
      "0 2 crossfader-assign B\n"
      "0 3 crossfader-assign none\n"
      "0 1 crossfader-assign A\n"
      "0 - meter-reset\n");
  const std::vector<std::pair<TrackAction, double>> expected = {
      {TrackAction::kSetMasterGain, -6.0},    {TrackAction::kToggleLimiter, 0.0},
      {TrackAction::kSetCrossfader, -1.0},    {TrackAction::kSetCrossfader, 0.25},
      {TrackAction::kStepCrossfader, 1.0},    {TrackAction::kSetCrossfaderSide, 2.0},
      {TrackAction::kSetCrossfaderSide, 0.0}, {TrackAction::kSetCrossfaderSide, 1.0},
      {TrackAction::kResetClipCount, 0.0},
  };
  ASSERT_EQ(script.commands.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(script.commands[i].command.action, expected[i].first) << i;
    EXPECT_EQ(script.commands[i].command.value, expected[i].second) << i;
  }
  EXPECT_EQ(script.commands[0].deck, 0);
  EXPECT_EQ(script.commands[5].command.track, 2);
}

TEST(SessionScriptTest, AScriptWithoutEndOrCommands) {
  EXPECT_FALSE(Parsed("0 1 load a.flac\n0 1 play\n").has_end);
  EXPECT_TRUE(Parsed("# nothing yet\n\n").commands.empty());
  EXPECT_EQ(Parsed("1 1 play\n1 1 stop\n").commands.size(), 2u);  // the same time twice
}

struct BadScript {
  const char* name;
  const char* text;
  int line;
  const char* message;
};

class BadScriptTest : public ::testing::TestWithParam<BadScript> {};

TEST_P(BadScriptTest, NamesTheLineAndWhatIsWrong) {
  SessionScript script;
  ScriptError error;
  EXPECT_FALSE(ParseSessionScript(GetParam().text, kRate, "", &script, &error));
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_NE(error.message.find(GetParam().message), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadScriptTest,
    ::testing::Values(
        BadScript{"time_not_a_number", "abc 1 play", 1, "'abc' is not a time"},
        BadScript{"time_with_exponent", "1e3 1 play", 1, "not a time"},
        BadScript{"time_negative", "-1 1 play", 1, "not a time"},
        BadScript{"time_too_precise", "0.0000000001 1 play", 1, "not a time"},
        BadScript{"time_alone", "\n\n0", 3, "a command is missing after the time"},
        BadScript{"deck_alone", "0 1", 1, "a command is missing after the deck"},
        BadScript{"deck_not_a_number", "0 x play", 1, "'x' is not a deck"},
        BadScript{"deck_missing", "0 play", 1, "'play' is not a deck"},
        BadScript{"deck_zero", "0 0 play", 1, "deck 0 is out of range"},
        BadScript{"deck_thirteen", "# c\n0 13 play", 2, "deck 13 is out of range"},
        BadScript{"unknown_command", "0 1 load a.flac\n0 1 plya", 2, "unknown command 'plya'"},
        BadScript{"argument_to_a_key", "0 1 play now", 1, "'play' takes no argument"},
        BadScript{"volume_without_db", "0 1 volume", 1, "needs a gain in dB from -150 to 0"},
        BadScript{"volume_above_zero", "0 1 volume 3", 1, "from -150 to 0, not '3'"},
        BadScript{"tempo_not_a_number", "0 1 tempo fast", 1, "a change in percent"},
        BadScript{"tempo_beyond_four", "0 1 tempo 301", 1, "from -75 to 300"},
        BadScript{"pitch_nan", "0 1 pitch nan", 1, "a change in percent"},
        BadScript{"load_without_file", "0 1 load", 1, "'load' needs a FILE"},
        BadScript{"load_quote_unclosed", "0 1 load \"a #b.flac", 1, "'load' needs a FILE"},
        BadScript{"no_deck_for_play", "0 - play", 1, "'play' acts on a deck"},
        BadScript{"deck_for_end", "0 1 end", 1, "'end' acts on no deck"},
        BadScript{"deck_for_the_limiter", "0 1 limiter", 1, "'limiter' acts on no deck"},
        BadScript{"no_deck_for_a_side", "0 - crossfader-assign A", 1,
                  "'crossfader-assign' acts on a deck"},
        BadScript{"side_unknown", "0 1 crossfader-assign C", 1, "needs A, B or none, not 'C'"},
        BadScript{"side_in_lower_case", "0 1 crossfader-assign a", 1, "needs A, B or none"},
        BadScript{"master_gain_too_loud", "0 - master-gain 13", 1,
                  "needs a gain in dB from -60 to 12, not '13'"},
        BadScript{"crossfader_beyond_b", "0 - crossfader 1.5", 1,
                  "needs a position from -1 (A) to 1 (B)"},
        BadScript{"argument_to_end", "0 end now", 1, "'end' takes no argument"},
        BadScript{"time_going_back", "2 1 play\n\n1.5 1 stop", 3,
                  "time 1.5 is earlier than line 1's 2.0"},
        BadScript{"after_end", "0 1 play\n1 end\n2 1 stop", 3,
                  "nothing may follow 'end' (line 2)"}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

// The commands a script may give are the deck controls' names, load and end: a key the player
// gets is a command scripts have at once.
TEST(SessionScriptTest, TheCommandListIsTheDeckControlsNamesWithLoadAndEnd) {
  std::set<std::string> listed;
  for (const std::string& line : SessionCommandLines()) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    EXPECT_TRUE(listed.insert(name).second) << name << " listed twice";
  }
  std::set<std::string> table = {"load", "end"};
  for (const DeckControl& control : DeckControls()) table.emplace(control.name);
  EXPECT_EQ(listed, table);
  for (const char* basic :
       {"play", "pause", "stop", "cue-down", "cue-up", "eject", "volume", "tempo", "pitch"})
    EXPECT_TRUE(listed.count(basic)) << basic;
}

}  // namespace
}  // namespace axo::tool
