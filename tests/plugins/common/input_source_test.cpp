#include "plugins/common/input_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/tone_analysis.h"
#include "tests/support/device_rate_host.h"

namespace axo {
namespace {

// A format that decodes one scripted block of stereo frames per DecodeFor call, as FLAC does.
class ScriptedSource final : public InputSource {
 public:
  ScriptedSource(double file_rate, std::vector<std::vector<double>> blocks)
      : InputSource("TEST"), blocks_(std::move(blocks)) {
    file_rate_ = file_rate;
  }

  bool Open(const char* path, const HostServices& host) {
    if (!OpenFile(path, host)) return false;
    ConfigureResampler(host);
    return true;
  }

  int decode_calls = 0;

 protected:
  void DecodeFor(int count) override {
    if (queue_.Available() >= static_cast<size_t>(count)) return;
    ++decode_calls;
    if (next_ == blocks_.size()) {
      DeliverEndOfStream();
      return;
    }
    const std::vector<double>& block = blocks_[next_++];
    DeliverFrames(block.data(), static_cast<int>(block.size() / 2));
  }

 private:
  std::vector<std::vector<double>> blocks_;
  size_t next_ = 0;
};

class InputSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fixtures::WriteFileBytes(path_, {1, 2, 3})); }

  std::vector<double> ReadAll(ScriptedSource& source, int count) {
    std::vector<double> all, buffer(static_cast<size_t>(count));
    for (int n; (n = source.ReadSamples(buffer.data(), count)) > 0;) all.insert(all.end(), buffer.begin(), buffer.begin() + n);
    return all;
  }

  fixtures::TempDir dir_;
  std::string path_ = dir_.File("stream.test");
};

TEST_F(InputSourceTest, EqualRatesPassValuesThroughAndTheTailEndsTheStream) {
  std::vector<double> block(1000);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<double>(i) / 1000.0 - 0.5;
  ScriptedSource source(48000.0, {block});
  ASSERT_TRUE(source.Open(path_.c_str(), axo::testing::HostAt(48000.0)));
  std::vector<double> buffer(4096, 9.0);
  // The position counts whole frames of each call: 3 doubles advance it by one frame.
  ASSERT_EQ(source.ReadSamples(buffer.data(), 3), 3);
  EXPECT_DOUBLE_EQ(source.GetPosition(), 1.0 / 48000.0);
  ASSERT_EQ(source.ReadSamples(buffer.data() + 3, 4093), 997);
  EXPECT_TRUE(std::equal(block.begin(), block.end(), buffer.begin()));
  EXPECT_DOUBLE_EQ(source.GetPosition(), (1.0 + 498.0) / 48000.0);
  EXPECT_EQ(source.ReadSamples(buffer.data(), 4096), 0);
  EXPECT_EQ(source.ReadSamples(buffer.data(), 4096), 0);
  EXPECT_DOUBLE_EQ(source.GetPosition(), 499.0 / 48000.0);
}

TEST_F(InputSourceTest, ABlockThatResamplesPastOnePassIsDeliveredWhole) {
  // 4096 frames at 44.1 kHz are about 4458 at 48 kHz: more than one pass of 2048 frames.
  ScriptedSource source(44100.0, {fixtures::StereoTone(4096, 44100, 1000, 0.5)});
  ASSERT_TRUE(source.Open(path_.c_str(), axo::testing::HostAt(48000.0)));
  std::vector<double> buffer(20000);
  const int first = source.ReadSamples(buffer.data(), 20000);
  EXPECT_EQ(source.decode_calls, 1);
  EXPECT_GT(first, 2 * 2048);
}

TEST_F(InputSourceTest, ResampledStreamKeepsItsLength) {
  std::vector<std::vector<double>> blocks;
  for (int i = 0; i < 10; ++i) blocks.push_back(fixtures::StereoTone(4096, 44100, 1000, 0.5));
  blocks.push_back(fixtures::StereoTone(77, 44100, 1000, 0.5));
  const double frames = 10 * 4096 + 77;
  ScriptedSource source(44100.0, blocks);
  ASSERT_TRUE(source.Open(path_.c_str(), axo::testing::HostAt(48000.0)));
  const std::vector<double> all = ReadAll(source, 4096);
  EXPECT_NEAR(static_cast<double>(all.size() / 2), std::round(frames * 48000.0 / 44100.0), 1.0);
  EXPECT_NEAR(source.GetPosition(), frames / 44100.0, 2.0 / 48000.0);
}

TEST_F(InputSourceTest, UnopenedSourceAnswersDefaults) {
  ScriptedSource source(48000.0, {});
  EXPECT_STREQ(source.GetFilePath(), "");
  EXPECT_EQ(source.GetSampleRate(), 48000.0);
  EXPECT_EQ(source.GetLength(), 0.0);
  EXPECT_EQ(source.GetBitsPerSample(), 16);
  EXPECT_EQ(source.GetChannels(), 2);
  EXPECT_FALSE(source.ReservedFlag());
  EXPECT_EQ(source.ReservedValue(), -1);
  EXPECT_FALSE(source.Open(dir_.File("missing.test").c_str(), axo::testing::HostAt(48000.0)));
}

}  // namespace
}  // namespace axo
