// Loops and hot cues through axo-tool session, measured in samples on the rendered WAV: the seam of
// a 4-beat loop at 120 BPM (2 s), with and without the pitch shifter and at tempo 1.08, and the
// first sample after a jump to a hot cue.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/tools/session_fixture.h"

namespace axo::tool::testing {
namespace {

constexpr int64_t kBeat = kRate / 2;       // 120 BPM
constexpr int64_t kPeriod = 4 * kBeat;     // the 4-beat loop
constexpr int64_t kLoopStart = 2 * kBeat;  // the beat heard at 1 s
constexpr int kRepeats = 16;

// Plays from 0, loops 4 beats from the beat heard at 1 s, `repeats` times and a little more.
std::string LoopScript(const std::string& file, const std::string& tempo, double period_seconds) {
  const double end = 1.0 + kRepeats * period_seconds + 1.0;
  return "0 1 load " + file + "\n0 1 bpm 120\n0 1 quantize\n" + tempo +
         "0 1 play\n1 1 beatloop 4\n" + std::to_string(end) + " end\n";
}

// The offset e in -range..range at which `out` from `at` best matches `ref` from `ref_at` + e
// (least squares over `window` frames, both channels); the largest difference there in `error`.
int64_t BestOffset(const Samples& out, int64_t at, const Samples& ref, int64_t ref_at,
                   int64_t range, int64_t window, double* error) {
  double best = std::numeric_limits<double>::infinity();
  int64_t best_offset = 0;
  for (int64_t e = -range; e <= range; ++e) {
    double sum = 0;
    for (int64_t i = 0; i < 2 * window && sum < best; ++i) {
      const double d = out[2 * at + i] - ref[2 * (ref_at + e) + i];
      sum += d * d;
    }
    if (sum < best) {
      best = sum;
      best_offset = e;
    }
  }
  *error = 0;
  for (int64_t i = 0; i < 2 * window; ++i)
    *error = std::max(*error, std::fabs(out[2 * at + i] - ref[2 * (ref_at + best_offset) + i]));
  return best_offset;
}

// The frames where the level (the peak of each 1 ms) falls by more than a quarter of full scale:
// the first of each fall.
std::vector<int64_t> LevelFalls(const Samples& samples) {
  constexpr int64_t kWindow = kRate / 1000;
  std::vector<double> level;
  for (size_t at = 0; at + 2 * kWindow <= samples.size(); at += 2 * kWindow) {
    double peak = 0;
    for (int64_t i = 0; i < 2 * kWindow; ++i) peak = std::max(peak, std::fabs(samples[at + i]));
    level.push_back(peak);
  }
  std::vector<int64_t> falls;
  for (size_t w = 2; w < level.size(); ++w) {
    const int64_t frame = static_cast<int64_t>(w) * kWindow;
    if (level[w - 2] - level[w] > 0.25 && (falls.empty() || frame - falls.back() > kRate / 4))
      falls.push_back(frame);
  }
  return falls;
}

// The largest step between neighbouring samples of one channel from frame `from` to `to`.
double LargestStep(const Samples& samples, int64_t from, int64_t to) {
  double step = 0;
  for (int64_t f = from + 1; f < to; ++f)
    for (int c = 0; c < 2; ++c)
      step = std::max(step, std::fabs(samples[2 * f + c] - samples[2 * (f - 1) + c]));
  return step;
}

class SessionLoopsTest : public SessionTest {
 protected:
  // 8 s of 1 kHz whose level rises from 0.05 to 0.45 over each 2 s from 1 s on, then falls back.
  void WriteRisingTone(const std::string& name) {
    Samples samples;
    for (int64_t f = 0; f < 8 * kRate; ++f) {
      const double t = static_cast<double>(f) / kRate;
      const double level = 0.05 + 0.4 * std::fmod(t + 1.0, 2.0) / 2.0;
      const double v = level * std::sin(2 * M_PI * 1000.0 * t);
      samples.insert(samples.end(), {v, v});
    }
    WavWriter writer;
    ASSERT_TRUE(writer.Open(dir_.File(name), kRate, 2, WavFormat::kFloat32));
    ASSERT_TRUE(writer.Write(samples.data(), samples.size() / 2));
    ASSERT_TRUE(writer.Close());
  }

  void WriteMusic(fixtures::FixtureSignal signal) {
    FlacFixtureOptions music;
    music.seconds = 8.0;
    music.signal = signal;
    music.amplitude = 0.4;
    WriteFlac("music.flac", music);
  }
};

TEST_F(SessionLoopsTest, WithoutTheShifterTheLoopRepeatsTheSourceFramesExactly) {
  WriteMusic(fixtures::FixtureSignal::kNoise);
  const Samples source = Rendered("music.flac");
  ASSERT_EQ(Session(LoopScript("music.flac", "", 2.0)).status, 0);
  const Samples out = Wav("out.wav").samples;
  ASSERT_GE(out.size(), 2 * static_cast<size_t>(kLoopStart + kRepeats * kPeriod));
  EXPECT_EQ(FirstDifference(Frames(out, 0, kLoopStart), Frames(source, 0, kLoopStart)), -1);
  for (int64_t f = 0; f < kRepeats * kPeriod; ++f) {
    const int64_t from = kLoopStart + f % kPeriod;
    ASSERT_EQ(out[2 * (kLoopStart + f)], source[2 * from]) << f;
    ASSERT_EQ(out[2 * (kLoopStart + f) + 1], source[2 * from + 1]) << f;
  }
}

TEST_F(SessionLoopsTest, ThroughTheShifterEveryPeriodEqualsTheFirstAndTheSeamsDoNotClick) {
  WriteMusic(fixtures::FixtureSignal::kNoise);
  ASSERT_EQ(Session(LoopScript("music.flac", "", 2.0), true).status, 0);
  const Samples out = Wav("out.wav").samples;
  const int64_t first = 2 * kRate;  // well inside the first pass, after the shifter's latency
  ASSERT_GE(out.size(), 2 * static_cast<size_t>(first + kRepeats * kPeriod));
  double largest = 0;
  for (int k = 1; k < kRepeats; ++k) {
    for (int64_t i = 0; i < 2 * kPeriod; ++i)
      largest =
          std::max(largest, std::fabs(out[2 * (first + k * kPeriod) + i] - out[2 * first + i]));
  }
  RecordProperty("largest_period_difference", std::to_string(largest));
  EXPECT_LE(largest, 1e-4);

  // A tone that fills the loop with whole periods (440 Hz, 880 of them in 2 s): any gap or
  // doubled sample at a seam would step further than the tone's own neighbouring samples.
  WriteMusic(fixtures::FixtureSignal::kSine);
  const Samples tone = Rendered("music.flac", true);
  ASSERT_EQ(Session(LoopScript("music.flac", "", 2.0), true).status, 0);
  const Samples looped = Wav("out.wav").samples;
  const double own = LargestStep(tone, kRate, 7 * kRate);
  const double across = LargestStep(looped, kRate, kLoopStart + kRepeats * kPeriod);
  RecordProperty("largest_step_looped", std::to_string(across));
  RecordProperty("largest_step_source", std::to_string(own));
  EXPECT_LE(across, own * 1.001 + 1e-4);
}

// Through the shifter at tempo 1.08 each pass is 2 s of the file in 2 / 1.08 s. The passes are
// found by a tone whose level rises through the loop and falls back at its seam; the shifter
// places each seam within its own splicing (a few ms), and that never adds up.
TEST_F(SessionLoopsTest, AtTempo108ThePeriodIsTwoSecondsOver108WithoutDrift) {
  WriteRisingTone("music.wav");
  ASSERT_EQ(Session(LoopScript("music.wav", "0 1 tempo 8\n", 2.0 / 1.08), true).status, 0);
  const Samples out = Wav("out.wav").samples;
  const std::vector<int64_t> seams = LevelFalls(out);
  ASSERT_GE(seams.size(), static_cast<size_t>(kRepeats + 1));
  const double period = kPeriod / 1.08;
  double worst = 0;
  for (int k = 1; k <= kRepeats; ++k) {
    const double off = static_cast<double>(seams[k] - seams[1]) - (k - 1) * period;
    worst = std::max(worst, std::fabs(off));
  }
  const double mean = static_cast<double>(seams[kRepeats] - seams[1]) / (kRepeats - 1);
  RecordProperty("mean_period_deviation_ms", std::to_string((mean - period) * 1000.0 / kRate));
  RecordProperty("largest_seam_deviation_ms", std::to_string(worst * 1000.0 / kRate));
  EXPECT_NEAR(mean, period, kRate / 1000.0);  // 1 ms
  EXPECT_LE(worst, kRate / 100.0);            // no drift: within the shifter's splicing
}

TEST_F(SessionLoopsTest, AJumpToAHotCuePlaysFromTheCueSampleAtOnce) {
  WriteMusic(fixtures::FixtureSignal::kNoise);
  const Samples source = Rendered("music.flac");
  // The cue snaps to the beat heard at 0.5 s: frame 22050 exactly, whatever the shifter holds.
  const std::string set =
      "0 1 load music.flac\n0 1 bpm 120\n0 1 quantize\n0 1 play\n0.5 1 hotcue 1\n";
  const std::string script = set + "2.3 1 hotcue 1\n3.5 end\n";
  const int64_t cue = kBeat, jump = FrameOf(2.3);
  ASSERT_EQ(Session(script).status, 0);
  const Samples plain = Wav("out.wav").samples;
  EXPECT_EQ(FirstDifference(Frames(plain, jump, jump + kRate), Frames(source, cue, cue + kRate)),
            -1);

  // Through the shifter the jump's audio is, sample for sample, what a deck sent to the cue the
  // moment it was set plays from there: the shifter's latency after a flush, nothing more.
  ASSERT_EQ(Session(set + "0.5 1 hotcue 1\n2 end\n", true).status, 0);
  const Samples at_once = Wav("out.wav").samples;
  ASSERT_EQ(Session(script, true).status, 0);
  const Samples shifted = Wav("out.wav").samples;
  EXPECT_EQ(FirstDifference(Frames(shifted, jump, jump + kRate), Frames(at_once, cue, cue + kRate)),
            -1);
  const int64_t settle = 8192, window = 8192;
  double error = 0;
  RecordProperty("shifter_offset_after_jump",
                 std::to_string(BestOffset(shifted, jump + settle, source, cue + settle, 4096,
                                           window, &error)));
  RecordProperty("shifter_offset_from_start",
                 std::to_string(BestOffset(shifted, settle, source, settle, 4096, window, &error)));
}

}  // namespace
}  // namespace axo::tool::testing
