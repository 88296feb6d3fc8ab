// Beat-matching through axo-tool session, measured on the rendered WAV: two click tracks, deck 1
// clicking in the left channel at 120 BPM, deck 2 in the right at 126, deck 2 synced to deck 1
// and both played through the pitch shifter for five minutes. Each of deck 2's clicks is found in
// the output and set against deck 1's nearest one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/tools/session_fixture.h"

namespace axo::tool::testing {
namespace {

constexpr double kSeconds = 300.0;
constexpr double kClickSeconds = 0.006;
// A click is a tone burst that dies away within a millisecond or two; its onset is its first
// sample above this, after a stretch without one.
constexpr double kOnsetLevel = 0.15;
constexpr double kQuietSeconds = 0.15;

// `bpm` clicks from `first_beat` in `channel` only, for `seconds`.
void WriteClicks(const std::string& path, double bpm, double first_beat, int channel,
                 double seconds) {
  const auto frames = static_cast<size_t>(seconds * kRate);
  Samples samples(2 * frames, 0.0);
  const auto click_frames = static_cast<size_t>(kClickSeconds * kRate);
  for (int beat = 0;; ++beat) {
    const auto at = static_cast<size_t>(std::llround((first_beat + beat * 60.0 / bpm) * kRate));
    if (at + click_frames >= frames) break;
    for (size_t i = 0; i < click_frames; ++i) {
      const double t = static_cast<double>(i) / kRate;
      samples[2 * (at + i) + channel] = 0.8 * std::sin(2 * M_PI * 3000 * t) * std::exp(-t / 0.001);
    }
  }
  WavWriter writer;
  ASSERT_TRUE(writer.Open(path, kRate, 2, WavFormat::kInt16));
  ASSERT_TRUE(writer.Write(samples.data(), frames));
  ASSERT_TRUE(writer.Close());
}

// The onsets of one channel, in seconds.
std::vector<double> Onsets(const Samples& samples, int channel) {
  std::vector<double> onsets;
  int64_t last = -kRate;
  for (size_t frame = 0; 2 * frame + 1 < samples.size(); ++frame) {
    if (std::abs(samples[2 * frame + channel]) <= kOnsetLevel) continue;
    if (static_cast<double>(frame - last) > kQuietSeconds * kRate)
      onsets.push_back(static_cast<double>(frame) / kRate);
    last = static_cast<int64_t>(frame);
  }
  return onsets;
}

struct BeatOffsets {
  int beats = 0;
  double within_2ms = 0.0;  // the share of deck 2's beats
  double largest_ms = 0.0;
  double mean_ms = 0.0;
  double first_half_mean_ms = 0.0;  // against the second half's: drift
  double second_half_mean_ms = 0.0;
};

// Deck 2's beats from `from` seconds on, against deck 1's nearest.
BeatOffsets Compare(const Samples& out, double from) {
  const std::vector<double> leader = Onsets(out, 0);
  std::vector<double> follower = Onsets(out, 1);
  std::erase_if(follower, [from](double at) { return at < from; });
  BeatOffsets result;
  if (leader.empty() || follower.empty()) return result;
  std::vector<double> offsets;
  for (const double at : follower) {
    const auto next = std::lower_bound(leader.begin(), leader.end(), at);
    double best = next != leader.end() ? *next - at : 1e9;
    if (next != leader.begin())
      best = std::abs(*(next - 1) - at) < std::abs(best) ? *(next - 1) - at : best;
    offsets.push_back(-best * 1000.0);
  }
  result.beats = static_cast<int>(offsets.size());
  const size_t half = offsets.size() / 2;
  int within = 0;
  for (size_t i = 0; i < offsets.size(); ++i) {
    within += std::abs(offsets[i]) <= 2.0;
    result.largest_ms = std::max(result.largest_ms, std::abs(offsets[i]));
    result.mean_ms += offsets[i] / offsets.size();
    (i < half ? result.first_half_mean_ms : result.second_half_mean_ms) +=
        offsets[i] / (i < half ? half : offsets.size() - half);
  }
  result.within_2ms = static_cast<double>(within) / offsets.size();
  return result;
}

class SessionSyncTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    WriteClicks(dir_.File("leader.wav"), 120.0, 0.1, 0, kSeconds + 10);
    WriteClicks(dir_.File("follower.wav"), 126.0, 0.23, 1, kSeconds + 10);
  }
};

struct SyncCase {
  const char* name;
  std::string script;  // after the loads and grids
  double measured_from;
};

const std::string kGrids =
    "0 1 load leader.wav\n0 2 load follower.wav\n0 1 bpm 120\n0 1 first-beat 0.1\n"
    "0 2 bpm 126\n0 2 first-beat 0.23\n0.5 1 play\n";

TEST_F(SessionSyncTest, SyncedDeckBeatsStayOnTheLeadersForFiveMinutes) {
  const std::string end = std::to_string(kSeconds) + " end\n";
  const SyncCase cases[] = {
      {"synced while both play", "3.1 2 play\n7.37 2 sync\n", 7.9},
      {"synced while stopped, then started", "3.1 2 play\n5.2 2 stop\n7.37 2 sync\n11.83 2 play\n",
       12.4},
      {"the leader 3 % faster half way",
       "3.1 2 play\n7.37 2 sync\n" + std::to_string(kSeconds / 2 + 0.3) + " 1 tempo 3\n", 7.9},
  };
  for (const SyncCase& row : cases) {
    SCOPED_TRACE(row.name);
    const ToolRun run = Session(kGrids + row.script + end, true, {"--format", "s16"});
    ASSERT_EQ(run.status, 0) << run.err;
    const BeatOffsets got = Compare(Wav("out.wav").samples, row.measured_from);
    std::printf(
        "%s: %d beats, %.2f %% within 2 ms, largest %.3f ms, mean %.3f ms (%.3f then %.3f)\n",
        row.name, got.beats, 100 * got.within_2ms, got.largest_ms, got.mean_ms,
        got.first_half_mean_ms, got.second_half_mean_ms);
    EXPECT_GT(got.beats, 0.95 * (kSeconds - row.measured_from) * 126 / 60 * 120 / 126);
    EXPECT_GE(got.within_2ms, 0.99);
    EXPECT_LE(got.largest_ms, 5.0);
  }
}

// A click is a step no tone has: on a 440 Hz tone the second difference of the output never goes
// beyond the tone's own (A * (2 sin(w / 2))^2, and the fixture's 16-bit steps) while the deck's
// speed changes by nudges and tempo keys.
TEST_F(SessionTest, TempoChangesAndNudgesNeverClick) {
  FlacFixtureOptions tone;
  tone.seconds = 12.0;
  tone.frequency = 440.0;
  tone.amplitude = 0.5;
  WriteFlac("tone.flac", tone);
  const ToolRun run = Session(
      "0 1 load tone.flac\n0 1 bpm 120\n0 1 play\n2 1 nudge-faster-down\n3 1 nudge-faster-up\n"
      "4 1 nudge-forward\n5 1 nudge-slower-down\n6 1 nudge-slower-up\n7 1 tempo-fine-up\n"
      "7.5 1 tempo-up\n8 1 tempo-reset\n9 1 nudge-back\n11 end\n",
      true);
  ASSERT_EQ(run.status, 0) << run.err;
  const Samples out = Wav("out.wav").samples;
  const double step = 2 * std::sin(M_PI * 440.0 / kRate);
  const double bound = 0.5 * step * step + 4.0 / 32768;
  double largest = 0;
  for (size_t i = 2 * FrameOf(0.5); i + 2 < out.size() / 2 * 2; i += 2)
    largest = std::max(largest, std::abs(out[i + 2] - 2 * out[i] + out[i - 2]));
  EXPECT_LE(largest, bound);
}

}  // namespace
}  // namespace axo::tool::testing
