#include "plugins/common/input_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

#include "plugins/common/creation.h"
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
    return OpenFile(path, host) && AcceptRate(host);
  }

  int decode_calls = 0;
  int throw_on_decode = -1;  // the decode call (from 1) that throws as a failed allocation would
  bool throw_on_seek = false;
  // Doubles the output queue holds, consumed ones included.
  size_t held() const { return queue_.Stored(); }

 protected:
  void DecodeFor(int count) override {
    if (queue_.Available() >= static_cast<size_t>(count)) return;
    if (++decode_calls == throw_on_decode) throw std::bad_alloc();
    if (next_ == blocks_.size()) {
      DeliverEndOfStream();
      return;
    }
    const std::vector<double>& block = blocks_[next_++];
    DeliverFrames(block.data(), static_cast<int>(block.size() / 2));
  }
  void SeekFile(double seconds) override {
    if (throw_on_seek) throw std::bad_alloc();
    RestartAt(seconds);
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
    for (int n; (n = source.ReadSamples(buffer.data(), count)) > 0;)
      all.insert(all.end(), buffer.begin(), buffer.begin() + n);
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

// A low file rate makes hundreds of output frames of every input frame: a read gets what it asks
// for and one resampler pass more, and the rest is made only as later reads ask for it.
TEST_F(InputSourceTest, UpSamplingIsBoundedByTheRead) {
  const int frames = 4096;
  ScriptedSource source(1000.0, {fixtures::StereoTone(frames, 1000, 50, 0.5)});
  ASSERT_TRUE(source.Open(path_.c_str(), axo::testing::HostAt(192000.0)));
  std::vector<double> buffer(4096);
  size_t delivered = 0;
  for (int n; (n = source.ReadSamples(buffer.data(), 4096)) > 0;) {
    delivered += static_cast<size_t>(n);
    ASSERT_LE(source.held(), 4096u + 2 * kResamplePassFrames)
        << "after " << delivered << " doubles";
  }
  EXPECT_NEAR(static_cast<double>(delivered / 2), frames * 192.0, 1.0);
}

TEST_F(InputSourceTest, RatesBelowOneKilohertzAreRefused) {
  for (const double rate : {1.0, 2.0, 999.0, std::nan("")}) {
    ScriptedSource source(rate, {});
    EXPECT_FALSE(source.Open(path_.c_str(), axo::testing::HostAt(48000.0))) << rate;
  }
  ScriptedSource lowest(1000.0, {});
  EXPECT_TRUE(lowest.Open(path_.c_str(), axo::testing::HostAt(48000.0)));
}

// What a format throws (a failed allocation) ends the stream instead of leaving the plug-in.
TEST_F(InputSourceTest, AFailureInsideEndsTheStream) {
  const std::vector<double> block(2000, 0.25);
  std::vector<double> buffer(4096);
  for (const bool in_seek : {false, true}) {
    ScriptedSource source(48000.0, {block, block, block});
    source.throw_on_decode = in_seek ? -1 : 2;
    source.throw_on_seek = in_seek;
    ASSERT_TRUE(source.Open(path_.c_str(), axo::testing::HostAt(48000.0)));
    ASSERT_EQ(source.ReadSamples(buffer.data(), 2000), 2000);
    source.Seek(0.0);
    EXPECT_EQ(source.ReadSamples(buffer.data(), 2000), 0) << (in_seek ? "seek" : "decode");
    EXPECT_EQ(source.ReadSamples(buffer.data(), 2000), 0);
  }
}

// Opening that throws, or a constructor that does, gives no object.
TEST_F(InputSourceTest, CreationThatThrowsGivesNull) {
  struct ThrowingOpen {
    bool Open(const char*, const HostServices&) { throw std::bad_alloc(); }
  };
  struct ThrowingConstruction {
    ThrowingConstruction() { throw std::bad_alloc(); }
  };
  EXPECT_EQ(CreateOpened<ThrowingOpen>(path_.c_str(), ".test", axo::testing::HostAt(48000.0)),
            nullptr);
  EXPECT_EQ(CreateUnopened<ThrowingConstruction>(), nullptr);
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
