// The whole analysis on signals made here: tempo, first beat and key where they are known, nothing
// where nothing can be said, the same answer on any thread, and bounded memory on a long file.
#include "analysis/track_analyser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "analysis/source_analysis.h"
#include "tests/analysis/synthetic_music.h"

namespace axo::analysis {
namespace {

using test::Chord;

TrackAnalysis Analyse(const std::vector<double>& samples) {
  TrackAnalyser analyser;
  // In blocks of the size a source hands over.
  for (size_t at = 0; at < samples.size(); at += 8192)
    analyser.AddStereo(samples.data() + at, std::min<size_t>(8192, samples.size() - at));
  return analyser.Finish();
}

const std::vector<Chord> kMajorCadence = {{0, false}, {5, false}, {7, false}, {0, false}};
const std::vector<Chord> kMinorCadence = {{0, true}, {5, true}, {7, false}, {0, true}};

struct Known {
  const char* name;
  std::function<std::vector<double>()> signal;
  double bpm;         // 0: not checked
  double first_beat;  // with bpm
  const char* key;    // null: not checked
};

class KnownSignalTest : public ::testing::TestWithParam<Known> {};

TEST_P(KnownSignalTest, GivesItsTempoFirstBeatAndKey) {
  const Known& known = GetParam();
  const TrackAnalysis result = Analyse(known.signal());
  if (known.bpm > 0) {
    ASSERT_TRUE(result.grid);
    EXPECT_NEAR(result.grid->bpm, known.bpm, 0.05);
    EXPECT_NEAR(result.grid->first_beat_seconds, known.first_beat, 0.02);
  }
  if (known.key != nullptr) {
    ASSERT_TRUE(result.key);
    EXPECT_EQ(KeyName(*result.key), known.key);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, KnownSignalTest,
    ::testing::Values(Known{"DrumLoop", [] { return test::DrumLoop(128.0, 0.0, 30.0); }, 128.0, 0.0,
                            nullptr},
                      Known{"DrumLoopAfterSilence", [] { return test::DrumLoop(100.0, 0.7, 30.0); },
                            100.0, 0.7, nullptr},
                      Known{"ChordsInCMajor", [] { return test::Chords(0, kMajorCadence, 24.0); },
                            0, 0, "C major"},
                      Known{"ChordsInAMinor", [] { return test::Chords(9, kMinorCadence, 24.0); },
                            0, 0, "A minor"},
                      Known{"DrumsAndChords",
                            [] {
                              return test::Mixed(
                                  test::DrumLoop(140.0, 0.0, 30.0),
                                  test::Chords(2, kMinorCadence, 30.0, 4 * 60 / 140.0));
                            },
                            140.0, 0.0, "D minor"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackAnalyser, SaysNothingOfSilenceOrAFractionOfASecond) {
  for (const auto& samples : {std::vector<double>(2 * 30 * 44100, 0.0),
                              test::DrumLoop(120.0, 0.0, 0.2), std::vector<double>()}) {
    const TrackAnalysis result = Analyse(samples);
    EXPECT_FALSE(result.grid) << samples.size() << " samples";
    EXPECT_FALSE(result.key) << samples.size() << " samples";
  }
}

TEST(TrackAnalyser, GivesTheSameAnswerOnSeveralThreadsAtOnce) {
  const std::vector<double> samples = test::Mixed(
      test::DrumLoop(123.7, 0.1, 20.0), test::Chords(7, kMajorCadence, 20.0, 0.1 + 4 * 60 / 123.7));
  const TrackAnalysis alone = Analyse(samples);
  ASSERT_TRUE(alone.grid && alone.key);
  std::vector<TrackAnalysis> results(4);
  std::vector<std::thread> threads;
  for (auto& result : results) threads.emplace_back([&] { result = Analyse(samples); });
  for (auto& thread : threads) thread.join();
  for (const TrackAnalysis& result : results) {
    ASSERT_TRUE(result.grid && result.key);
    EXPECT_EQ(result.grid->bpm, alone.grid->bpm);
    EXPECT_EQ(result.grid->first_beat_seconds, alone.grid->first_beat_seconds);
    EXPECT_EQ(*result.key, *alone.key);
  }
}

// A drum loop made as it is read, so that the test holds none of it.
class DrumLoopSource : public MediaSource {
 public:
  DrumLoopSource(double bpm, double seconds)
      : loop_(test::DrumLoop(bpm, 0.0, 60.0 * 4 / bpm)), frames_(seconds * test::kRate) {}
  const char* GetType() override { return "TEST"; }
  const char* GetFilePath() override { return "/music/long.flac"; }
  int GetChannels() override { return 2; }
  double GetSampleRate() override { return test::kRate; }
  double GetLength() override { return frames_ / test::kRate; }
  int GetBitsPerSample() override { return 16; }
  double GetPosition() override { return static_cast<double>(position_ / 2) / test::kRate; }
  void Seek(double) override {}
  int ReadSamples(double* buffer, int count) override {
    int n = 0;
    for (; n < count && position_ < 2 * static_cast<size_t>(frames_); ++n, ++position_)
      buffer[n] = loop_[position_ % loop_.size()];
    return n;
  }

 private:
  const std::vector<double> loop_;  // one bar
  const double frames_;
  size_t position_ = 0;
};

int64_t ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6));
  }
  return 0;
}

TEST(AnalyseSource, TwentyMinutesInBoundedMemory) {
  // Two of the tracker's ten-minute stretches; as doubles in memory the audio would be 423 MB.
  DrumLoopSource source(125.0, 20 * 60.0);
  const int64_t before = ResidentKilobytes();
  int64_t most = before;
  int blocks = 0;
  const KeepGoing measure = [&] {
    if (++blocks % 64 == 0) most = std::max(most, ResidentKilobytes());
    return true;
  };
  const std::optional<TrackAnalysis> result = AnalyseSource(source, measure, {});
  ASSERT_TRUE(result && result->grid);
  EXPECT_NEAR(result->grid->bpm, 125.0, 0.01);
#if !defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer keeps what is freed in quarantine, up to 256 MB: no bound to see there.
  EXPECT_LT(most - before, 64 * 1024) << "kB more while analysing";
#endif
}

TEST(AnalyseSource, StopsWhenToldTo) {
  DrumLoopSource source(125.0, 60.0);
  int blocks = 0;
  EXPECT_FALSE(AnalyseSource(source, [&] { return ++blocks < 10; }, {}));
  EXPECT_EQ(blocks, 10);
}

}  // namespace
}  // namespace axo::analysis
