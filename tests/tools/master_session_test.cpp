// The master section measured through axo-tool session on real files: two decks at 0 dB playing
// the same -3 dBFS pink noise sum beyond full scale; the limiter lets no sample above its
// ceiling and reduces only around where the sum goes over, off it leaves the plain sum; the
// master gain, the crossfader and the headphone split each against the sum built from what
// render plays.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "tests/tools/json_reading.h"
#include "tests/tools/session_fixture.h"

namespace axo::tool::testing {
namespace {

constexpr double kCeilingDb = -0.3;
const std::string kPinkDecks = "0 1 load pink.flac\n0 2 load pink.flac\n0 1 play\n0 2 play\n";
// The same, with deck 2 turned down (to -150 dB) for the first 1.5 s: a sum under the ceiling,
// then beyond full scale.
const std::string kPinkDecksLater = kPinkDecks + "0 2 volume -150\n1.5 2 volume 0\n";
// How long after an over the limiter's gain may take to come back to exactly 1.
constexpr int64_t kRecoveryFrames = kRate;

class MasterSessionTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    FlacFixtureOptions pink;
    pink.seconds = 3.0;
    pink.bits_per_sample = 24;
    pink.signal = fixtures::FixtureSignal::kPinkNoise;
    pink.amplitude = std::pow(10.0, -3.0 / 20.0);
    WriteFlac("pink.flac", pink);
  }

  // The preferences file `members` make, for --prefs.
  std::vector<std::string> Prefs(const std::string& members) {
    EXPECT_TRUE(fixtures::WriteTextFile(dir_.File("prefs.txt"), "{" + members + "}\n"));
    return {"--prefs", dir_.File("prefs.txt")};
  }

  Samples Played(const std::string& script, const std::vector<std::string>& extra = {}) {
    const ToolRun run = Session(script, false, extra);
    EXPECT_EQ(run.status, 0) << run.err;
    summary_ = run.OutLines().empty() ? "" : run.OutLines().back();
    return Wav("out.wav").samples;
  }

  // The plain sum of the two pink decks, from what render plays of the file.
  Samples PlainSum() {
    const Samples pink = Rendered("pink.flac");
    Samples sum = pink;
    Place(sum, pink, 0);
    return sum;
  }

  std::string summary_;
};

TEST_F(MasterSessionTest, OffTheLimiterLeavesThePlainSumOnItNothingPassesTheCeiling) {
  EXPECT_EQ(FirstDifference(Played(kPinkDecks), PlainSum()), -1);
  const Samples sum = Played(kPinkDecksLater);
  int64_t over_full_scale = 0;
  for (double sample : sum) over_full_scale += std::fabs(sample) > 1.0;
  EXPECT_GT(over_full_scale, 0);

  const Samples limited = Played(kPinkDecksLater, Prefs("\"master_limiter\": true"));
  ASSERT_EQ(limited.size(), sum.size());
  const double ceiling = std::pow(10.0, kCeilingDb / 20.0);
  int64_t above = 0;
  double peak = 0.0;
  for (double sample : limited) {
    above += std::fabs(sample) > ceiling;
    peak = std::max(peak, std::fabs(sample));
  }
  EXPECT_EQ(above, 0);
  EXPECT_EQ(Number(ParseLine(summary_), "clipped_samples"), 0);
  EXPECT_EQ(Number(ParseLine(summary_), "peak"), peak);

  // The look-ahead delays the mix: where the sum nowhere near goes over, the limited output is
  // it, that much later, bit for bit.
  size_t delay = 0;
  while (delay < limited.size() / 2 && limited[2 * delay] == 0.0) ++delay;
  EXPECT_NEAR(static_cast<double>(delay) / kRate, 0.005, 0.0005);
  const size_t frames = sum.size() / 2;
  std::vector<size_t> overs;  // frames of the sum above the ceiling
  for (size_t f = 0; f < frames; ++f) {
    if (std::fabs(sum[2 * f]) > ceiling || std::fabs(sum[2 * f + 1]) > ceiling) overs.push_back(f);
  }
  ASSERT_FALSE(overs.empty());
  EXPECT_GE(overs.front(), static_cast<size_t>(1.5 * kRate));
  // Each frame the gain turned down, and by how much: only ahead of an over (within the
  // look-ahead) or after one while the gain comes back.
  size_t reduced = 0, by_a_tenth_db = 0, by_one_db = 0, stray = 0, first_reduced = frames;
  for (size_t f = 0; f + delay < frames; ++f) {
    const size_t out = f + delay;
    if (limited[2 * out] == sum[2 * f] && limited[2 * out + 1] == sum[2 * f + 1]) continue;
    ++reduced;
    first_reduced = std::min(first_reduced, f);
    const double gain = std::fabs(sum[2 * f]) > 1e-3 ? limited[2 * out] / sum[2 * f] : 1.0;
    by_a_tenth_db += gain < std::pow(10.0, -0.1 / 20.0);
    by_one_db += gain < std::pow(10.0, -1.0 / 20.0);
    const auto next = std::lower_bound(overs.begin(), overs.end(), f);
    const bool ahead_of_one = next != overs.end() && *next - f <= delay;
    const bool after_one = next != overs.begin() && f - *(next - 1) <= kRecoveryFrames;
    stray += !ahead_of_one && !after_one;
  }
  EXPECT_EQ(stray, 0u);
  EXPECT_LE(overs.front() - first_reduced, delay);
  const size_t loud = frames - overs.front();
  const auto percent = [loud](size_t count) { return 100.0 * count / loud; };
  std::cout << "limiter, two decks of the same -3 dBFS pink noise, the second from 1.5 s: "
            << overs.size() << " of " << frames << " frames of the sum above " << kCeilingDb
            << " dBFS, " << over_full_scale << " samples beyond full scale (plain sum); limited: "
            << "0 samples above the ceiling, peak " << peak << ", look-ahead " << delay
            << " frames; the first frame reduced " << overs.front() - first_reduced
            << " frames before the first over, none before; from the first over on, reduced on "
            << percent(reduced) << " % of the frames, by more than 0.1 dB on "
            << percent(by_a_tenth_db) << " %, by more than 1 dB on " << percent(by_one_db)
            << " %; none outside the look-ahead before an over or 1 s after one\n";
}

TEST_F(MasterSessionTest, MinusSixDbOfMasterGainHalvesEverySampleAfterItsRamp) {
  const double gain = std::pow(10.0, -6.0 / 20.0);
  const Samples sum = PlainSum();
  const Samples out = Played("0 - master-gain -6\n" + kPinkDecks);
  ASSERT_EQ(out.size(), sum.size());
  size_t ramp = 0;  // frames until the output is the sum times the gain, bit for bit
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] != sum[i] * gain) ramp = i / 2 + 1;
  }
  EXPECT_LT(ramp, static_cast<size_t>(kRate) / 4);
  std::cout << "master gain -6 dB: every sample times " << gain << " after a ramp of " << ramp
            << " frames\n";
}

TEST_F(MasterSessionTest, TheCrossfaderSilencesTheFarSideAndBlendsAtMinusThreeDb) {
  const Samples a = Rendered("a.flac"), b = Rendered("b.flac");
  const std::string decks = "0 1 load a.flac\n0 2 load b.flac\n0 1 play\n0 2 play\n";
  const std::string sides = "0 1 crossfader-assign A\n0 2 crossfader-assign B\n";
  const Samples at_a = Played(sides + "0 - crossfader -1\n" + decks);
  EXPECT_EQ(FirstDifference(at_a, a), -1);  // deck 2 silent
  const double half_power = std::sin(M_PI / 4);
  Samples blend;
  Place(blend, a, 0, half_power);
  Place(blend, b, 0, half_power);
  const Samples middle = Played(sides + "0 - crossfader 0\n" + decks);
  EXPECT_EQ(FirstDifference(middle, blend), -1);
  std::cout << "crossfader at A: deck 2 silent; in the middle each deck at "
            << 20 * std::log10(half_power) << " dB\n";
}

TEST_F(MasterSessionTest, TheSplitSendsTheMainMixInMonoLeftAndTheHeadphonesInMonoRight) {
  const Samples main = Rendered("a.flac"), cue = Rendered("b.flac");
  const Samples out = Played(
      "0 1 load a.flac\n0 2 load b.flac\n0 2 headphones\n0 1 play\n"
      "0 2 play\n",
      Prefs("\"headphones_split\": true"));
  ASSERT_EQ(out.size(), main.size());
  for (size_t f = 0; f < out.size() / 2; ++f) {
    const double cue_mono = 2 * f < cue.size() ? 0.5 * (cue[2 * f] + cue[2 * f + 1]) : 0.0;
    ASSERT_EQ(out[2 * f], 0.5 * (main[2 * f] + main[2 * f + 1])) << f;
    ASSERT_EQ(out[2 * f + 1], cue_mono) << f;
  }
}

}  // namespace
}  // namespace axo::tool::testing
