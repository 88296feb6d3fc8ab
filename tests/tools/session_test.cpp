// axo-tool session as users run it: the real binary and plug-ins on fixtures made here. The oracle
// is axo-tool render of the same files, the same engine playing one file from its start: a
// session's output is that audio cut, shifted, scaled and summed at the frames the script names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/gain_ramp.h"
#include "platform/wav_file.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/tools/json_reading.h"
#include "tests/tools/session_fixture.h"
#include "tests/tools/tool_process.h"
#include "tools/session_script.h"

namespace axo::tool::testing {
namespace {

TEST_F(SessionTest, EachCommandActsAtItsExactFrame) {
  const double gain = std::pow(10.0, -6.0 / 20.0);
  const std::string pause_and_resume = "0 1 load a.flac\n0 1 play\n0.4 1 pause\n0.65 1 pause\n";
  const auto paused_between = [](const Samples& a, const Samples&) {
    Samples out = Frames(a, 0, FrameOf(0.4));
    Place(out, Frames(a, FrameOf(0.4), a.size()), FrameOf(0.65));
    return out;
  };
  const std::string two_decks = "0 1 load a.flac\n0 2 load b.flac\n0 1 play\n0.1234 2 play\n";
  const auto summed = [](const Samples& a, const Samples& b) {
    Samples out = a;
    Place(out, b, FrameOf(0.1234));
    return out;
  };
  struct Case {
    const char* name;
    bool shifter;
    std::string script;
    std::function<Samples(const Samples& a, const Samples& b)> want;
  };
  const Case cases[] = {
      {"play and stop cut at their frames", false,
       "0 1 load a.flac\n0.2503 1 play\n0.7001 1 stop\n1 end\n",
       [](const Samples& a, const Samples&) {
         Samples out(2 * kRate, 0.0);
         Place(out, Frames(a, 0, FrameOf(0.7001) - FrameOf(0.2503)), FrameOf(0.2503));
         return out;
       }},
      {"a volume change ramps from its frame on", false,
       "0 1 load a.flac\n0 1 play\n0.3333 1 volume -6\n",
       [gain](const Samples& a, const Samples&) {
         const int64_t from = FrameOf(0.3333);
         Samples out = Frames(a, 0, from);
         Place(out, Frames(a, from, a.size()), from, gain);
         // The engine's ramp: its k-th frame at 1 + k steps of (gain - 1) / frames.
         const size_t frames = GainRamp::FramesAt(kRate);
         const double step = (gain - 1.0) / static_cast<double>(frames);
         for (size_t k = 1; k <= frames; ++k) {
           const size_t at = 2 * (static_cast<size_t>(from) + k - 1);
           for (size_t c = 0; c < 2; ++c) out[at + c] = a[at + c] * (1.0 + step * k);
         }
         return out;
       }},
      {"two decks summed", false, two_decks, summed},
      // Each pass renders beside the mix before it: the sum is still each deck's render.
      {"two decks through the pitch shifter summed", true, two_decks, summed},
      {"a deck's second load replaces its first once that has ended", false,
       "0 1 load a.flac\n0 1 load b.flac\n0 1 play\n",
       [](const Samples&, const Samples& b) { return b; }},
      {"a pause and its resume lose and repeat nothing", false, pause_and_resume, paused_between},
      {"the same through the pitch shifter", true, pause_and_resume, paused_between},
  };
  const Samples plain_a = Rendered("a.flac"), plain_b = Rendered("b.flac");
  const Samples shifted_a = Rendered("a.flac", true), shifted_b = Rendered("b.flac", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ToolRun run = Session(c.script, c.shifter);
    ASSERT_EQ(run.status, 0) << run.err;
    const Samples want = c.shifter ? c.want(shifted_a, shifted_b) : c.want(plain_a, plain_b);
    const Samples got = Wav("out.wav").samples;
    EXPECT_EQ(got.size(), want.size());
    EXPECT_EQ(FirstDifference(got, want), -1);
  }
}

// The setters give what render's options give: the same ratio, the same engine.
TEST_F(SessionTest, SettersAreTheRatiosRenderPlaysAt) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"0 1 tempo 25", {"--tempo", "1.25"}},
      {"0 1 pitch -20", {"--pitch", "0.8"}},
      {"0 1 volume -4.5", {"--volume", "-4.5"}},
  };
  for (const auto& [setter, options] : cases) {
    SCOPED_TRACE(setter);
    ASSERT_EQ(Session("0 1 load a.flac\n" + std::string(setter) + "\n0 1 play\n", true).status, 0);
    std::vector<std::string> render = {
        "render", dir_.File("a.flac"), "-o", dir_.File("ref.wav"), "--format", "f64"};
    render.insert(render.end(), options.begin(), options.end());
    ASSERT_EQ(RunTool(render).status, 0);
    EXPECT_EQ(FirstDifference(Wav("out.wav").samples, Wav("ref.wav").samples), -1);
  }
}

TEST_F(SessionTest, PrintsWhereEachDeckStoodAndASummary) {
  const ToolRun run =
      Session("0 1 load a.flac\n0 1 play\n0.4 1 pause\n0.65 1 pause\n0.7 1 volume -3\n1.5 end\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = run.OutLines();
  ASSERT_EQ(lines.size(), 7u);
  struct Want {
    int line;
    const char* command;
    int64_t frame;
    const char* state;
    double position;
  };
  const double played_at_resume = static_cast<double>(FrameOf(0.4)) / kRate;
  const Want wants[] = {
      {1, "load", 0, "stopped", 0.0},
      {2, "play", 0, "playing", 0.0},
      {3, "pause", FrameOf(0.4), "paused", played_at_resume},
      {4, "pause", FrameOf(0.65), "playing", played_at_resume},
      {5, "volume", FrameOf(0.7), "playing",
       static_cast<double>(FrameOf(0.4) + FrameOf(0.7) - FrameOf(0.65)) / kRate},
  };
  for (size_t i = 0; i < std::size(wants); ++i) {
    SCOPED_TRACE(lines[i]);
    const Json json = ParseLine(lines[i]);
    EXPECT_EQ(Number(json, "line"), wants[i].line);
    EXPECT_EQ(Text(json, "command"), wants[i].command);
    EXPECT_EQ(Number(json, "frame"), wants[i].frame);
    EXPECT_EQ(Number(json, "deck"), 1);
    EXPECT_EQ(Text(json, "state"), wants[i].state);
    EXPECT_DOUBLE_EQ(Number(json, "position"), wants[i].position);
    EXPECT_EQ(Number(json, "length"), 1.0);
  }
  EXPECT_EQ(Number(ParseLine(lines[4]), "volume_db"), -3.0);
  EXPECT_EQ(Text(ParseLine(lines[4]), "argument"), "-3");
  const Json end = ParseLine(lines[5]);
  EXPECT_EQ(Text(end, "command"), "end");
  EXPECT_TRUE(cJSON_IsNull(Member(end, "deck")));

  const Json summary = ParseLine(lines[6]);
  const Samples out = Wav("out.wav").samples;
  double peak = 0;
  for (double sample : out) peak = std::max(peak, std::fabs(sample));
  EXPECT_EQ(Number(summary, "frames"), 1.5 * kRate);
  EXPECT_EQ(Number(summary, "length_seconds"), 1.5);
  EXPECT_EQ(Number(summary, "channels"), 2);
  EXPECT_EQ(Number(summary, "peak"), peak);
  EXPECT_EQ(Number(summary, "clipped_samples"), 0);
}

// Two loud decks at once go beyond full scale; the summary counts every such sample.
TEST_F(SessionTest, CountsTheSamplesBeyondFullScale) {
  FlacFixtureOptions loud;
  loud.amplitude = 0.7;
  WriteFlac("loud.flac", loud);
  const ToolRun run = Session("0 1 load loud.flac\n0 2 load loud.flac\n0 1 play\n0 2 play\n");
  ASSERT_EQ(run.status, 0) << run.err;
  int64_t beyond = 0;
  for (double sample : Wav("out.wav").samples) beyond += std::fabs(sample) > 1.0;
  EXPECT_GT(beyond, 1000);
  EXPECT_EQ(Number(ParseLine(run.OutLines().back()), "clipped_samples"), beyond);
}

// Four channels: the headphone decks on 3 and 4; the recording takes 1 and 2, as the player's.
TEST_F(SessionTest, HeadphoneDecksGoToChannelsThreeAndFourAndTheRecordingTakesTheMix) {
  const ToolRun run =
      Session("0 1 load a.flac\n0 2 load b.flac\n0 2 headphones\n0 1 play\n0 2 play\n", false,
              {"--channels", "4", "--record", dir_.File("mix.flac")});
  ASSERT_EQ(run.status, 0) << run.err;
  const WavData wav = Wav("out.wav");
  ASSERT_EQ(wav.channels, 4);
  Samples main, cue;
  for (size_t f = 0; f < wav.frames(); ++f) {
    main.insert(main.end(), {wav.samples[4 * f], wav.samples[4 * f + 1]});
    cue.insert(cue.end(), {wav.samples[4 * f + 2], wav.samples[4 * f + 3]});
  }
  EXPECT_EQ(FirstDifference(main, Rendered("a.flac")), -1);
  Samples b = Rendered("b.flac");
  b.resize(main.size(), 0.0);
  EXPECT_EQ(FirstDifference(cue, b), -1);
  const fixtures::ReferenceDecode recording = fixtures::DecodeFlacReference(dir_.File("mix.flac"));
  ASSERT_TRUE(recording.ok);
  ASSERT_EQ(recording.samples.size(), main.size());
  for (size_t i = 0; i < main.size(); ++i)
    ASSERT_NEAR(recording.samples[i] / 8388607.0, main[i], 0.5 / 8388607.0 + 1e-12) << i;
}

// Every failure: exit 1, one line naming the script's line, and no output file left.
TEST_F(SessionTest, AFailureNamesItsLineAndLeavesNoOutput) {
  FlacFixtureOptions cut;
  cut.seconds = 0.5;
  cut.forced_total_samples = 3 * kRate;  // states 3 s, holds 0.5 s
  WriteFlac("cut.flac", cut);
  ASSERT_TRUE(fixtures::WriteTextFile(dir_.File("notes.txt"), "not audio at all\n"));
  ASSERT_TRUE(fixtures::WriteTextFile(dir_.File("repeat.txt"), "{\"track_repeat\": true}\n"));
  struct Case {
    const char* name;
    std::string script;
    int line;
    const char* message;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"a parse error", "0 1 load a.flac\n# then\n0 1 plya\n", 3, "unknown command 'plya'", {}},
      {"a missing file", "0 1 load a.flac\n1 2 load gone.flac\n", 2, "No such file", {}},
      {"no plug-in for it", "0 1 load notes.txt\n", 1, "no plug-in can decode", {}},
      {"a load onto a playing deck",
       "0 1 load a.flac\n0 1 play\n0.5 1 load b.flac\n",
       3,
       "deck 1 is playing",
       {}},
      // Found once the load has run beside the decks that played meanwhile.
      {"a file shorter than it states",
       "0 1 load cut.flac\n0 1 play\n0.2 2 load b.flac\n",
       1,
       "cut.flac",
       {}},
      {"the deck's next load finds it",
       "0 1 load cut.flac\n0 1 play\n0.2 1 stop\n0.3 1 load b.flac\n",
       1,
       "cut.flac",
       {}},
      {"two such loads side by side: the first by line",
       "0 2 load cut.flac\n0 1 load cut.flac\n0 1 play\n0 2 play\n",
       1,
       "cut.flac",
       {}},
      {"a deck that repeats without an end", "0 1 load a.flac\n0 1 play\n", 2, "never end", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> extra = {"--record", dir_.File("mix.flac")};
    if (std::string(c.name) == "a deck that repeats without an end")
      extra = {"--prefs", dir_.File("repeat.txt"), "--record", dir_.File("mix.flac")};
    const ToolRun run = Session(c.script, false, extra);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, ::testing::StartsWith("axo-tool: " + dir_.File("script.txt") + ":" +
                                               std::to_string(c.line) + ": "));
    EXPECT_THAT(run.err, ::testing::HasSubstr(c.message));
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir_.File("out.wav")));
    EXPECT_FALSE(std::filesystem::exists(dir_.File("mix.flac")));
  }
  // Too long for a WAV file: refused before any of it is made.
  const ToolRun too_long = Session("0 1 load a.flac\n100000 end\n");
  EXPECT_EQ(too_long.status, 1);
  EXPECT_THAT(too_long.err, ::testing::HasSubstr("more than a WAV file can hold"));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("out.wav")));
  // A file the session would read is never one it writes.
  const ToolRun clash = Session("0 1 load a.flac\n", false, {"--record", dir_.File("a.flac")});
  EXPECT_EQ(clash.status, 1);
  EXPECT_THAT(clash.err, ::testing::HasSubstr("is the input"));
  EXPECT_GT(std::filesystem::file_size(dir_.File("a.flac")), 1000u);
}

TEST_F(SessionTest, ListsTheCommandsOfTheDeckControls) {
  const ToolRun run = RunTool({"session", "--list-commands"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.OutLines(), SessionCommandLines());
}

}  // namespace
}  // namespace axo::tool::testing
