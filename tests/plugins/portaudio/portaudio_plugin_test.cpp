// The PortAudio audio output, loaded from its .so and driven through its entry point against
// ALSA devices defined by the test itself: a null device, and a file device that keeps what the
// output wrote.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "tests/plugins/portaudio/portaudio_plugin_fixture.h"

namespace axo::portaudio {
namespace {

TEST_F(PortAudioPluginTest, OpenStartHaltCloseCyclesNeverHang) {
  const auto start = Clock::now();
  CycleOpenStartHaltClose(100);
  EXPECT_EQ(log_.bad_arguments, 0);
  EXPECT_EQ(log_.channels, 2);  // the default output offers no second pair
  EXPECT_LT(Clock::now() - start, 60s);
}

// The host is told which output did not open and why, for its box about the device.
TEST_F(PortAudioPluginTest, OpenFailsQuicklyWithoutADeviceAndSaysWhy) {
  // 1: JACK without a server; 2: ALSA hardware, which the test configuration does not have.
  const std::pair<int, const char*> cases[] = {
      {1, "The JACK output did not open: no JACK server is running."},
      {2,
       "The audio output did not open: there is no ALSA hardware output device (no sound card)."},
  };
  for (const auto& [audio_system, notice] : cases) {
    SCOPED_TRACE(audio_system);
    host_.settings.audio_system = audio_system;
    host_.notices.clear();
    const auto start = Clock::now();
    EXPECT_FALSE(NewStreamer()->Open());
    streamer_->Start(&PatternMix);
    streamer_->Halt();
    streamer_->Close();
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_EQ(host_.notices, std::vector<std::string>{notice});
  }
  EXPECT_EQ(log_.calls, 0);
}

TEST_F(PortAudioPluginTest, CallsOutOfOrderAreHarmless) {
  AudioStreamer* streamer = NewStreamer();
  streamer->Halt();
  streamer->Close();
  streamer->Start(&PatternMix);  // not open: nothing to start
  EXPECT_EQ(log_.calls, 0);
  ASSERT_TRUE(streamer->Open());
  ASSERT_TRUE(streamer->Open());  // already open
  streamer->Halt();               // open, not started
  streamer->Start(&PatternMix);
  ASSERT_TRUE(WaitForCalls(2));
  streamer->Halt();
  const int halted = log_.calls;
  streamer->Start(&PatternMix);  // a halted stream starts again
  ASSERT_TRUE(WaitForCalls(halted + 2));
  // Destroyed while running: the destructor halts and closes.
  streamer_.reset();
  const int destroyed = log_.calls;
  std::this_thread::sleep_for(5ms);
  EXPECT_EQ(log_.calls, destroyed);
}

TEST_F(PortAudioPluginTest, ADriverThatNeverAnswersFailsOpenInsteadOfHanging) {
  // ALSA's file device opens its file while the stream is set up; a FIFO without a reader
  // blocks that open forever, as a wedged driver would.
  const std::string fifo = TempPath("stuck.fifo");
  const std::string config = TempPath("stuck.asoundrc");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::ofstream(config) << "pcm.!default { type file slave.pcm \"sink\" file \"" << fifo
                        << "\" format \"raw\" }\npcm.sink { type null }\n";
  UseAlsaConfig(config);

  AudioStreamer* streamer = NewStreamer();
  auto start = Clock::now();
  EXPECT_FALSE(streamer->Open());
  EXPECT_LT(Clock::now() - start, 10s);
  EXPECT_EQ(host_.notices, std::vector<std::string>{"The audio output \"default\" (ALSA) did not "
                                                    "open: the device did not answer within 3 s."});
  // The driver is still stuck: the streamer does not call into it again.
  start = Clock::now();
  EXPECT_FALSE(streamer->Open());
  streamer->Start(&PatternMix);
  streamer->Halt();
  streamer->Close();
  streamer_.reset();
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_EQ(log_.calls, 0);

  // Let the stuck call return so the rest of this process finds the driver as it was.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  std::this_thread::sleep_for(50ms);
  if (reader >= 0) close(reader);
  std::filesystem::remove(fifo);
  std::filesystem::remove(config);
}

TEST(PortAudioEntryTest, RefusesAHostWithoutTheDeviceSettings) {
  for (const char* missing :
       {"AXO_GetAudioDeviceSamplerate", "AXO_GetAudioDeviceBitDepth", "AXO_GetAudioSystem"}) {
    SCOPED_TRACE(missing);
    testing::FakePluginHost host;
    host.settings.missing = {missing};
    EXPECT_EQ(host.Load(AXO_PORTAUDIO_PLUGIN), 0);
    EXPECT_EQ(host.Find("audio_streamer"), nullptr);
  }
}

// The device as ALSA's file plug-in sees it: what the output wrote, sample by sample.
class DeviceBytesTest : public PortAudioPluginTest {
 protected:
  void SetUp() override {
    PortAudioPluginTest::SetUp();
    capture_ = TempPath("capture.raw");
    config_ = TempPath("capture.asoundrc");
    std::ofstream(config_) << "pcm.!default { type file slave.pcm \"sink\" file \"" << capture_
                           << "\" format \"raw\" }\npcm.sink { type null }\n";
    UseAlsaConfig(config_);
  }

  void TearDown() override {
    PortAudioPluginTest::TearDown();
    std::filesystem::remove(capture_);
    std::filesystem::remove(config_);
  }

  std::vector<uint8_t> Captured() const {
    std::ifstream in(capture_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string capture_;
  std::string config_;
};

int64_t DeviceSample(const uint8_t* p, int bit_depth) {
  switch (bit_depth) {
    case 0: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case 1: {
      const int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
      return (v & 0x800000) != 0 ? v - 0x1000000 : v;
    }
    case 2: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: {
      float v;
      std::memcpy(&v, p, 4);
      return std::llround(static_cast<double>(v) * (int64_t{1} << 40));
    }
  }
}

TEST_F(DeviceBytesTest, TheDeviceReceivesTheMixConvertedAndClipped) {
  struct Case {
    int bit_depth;
    size_t bytes;
    int64_t expected[kPatternSize];  // kPattern in the device's format (floats scaled by 2^40)
  };
  constexpr int64_t kF = int64_t{1} << 40;
  const Case cases[] = {
      {0, 2, {16384, -16384, 32767, -32768, 32767, -32768, 0, 8192, 0, 3}},
      {1, 3, {4194304, -4194304, 8388607, -8388608, 8388607, -8388608, 0, 2097152, 0, 666}},
      {2,
       4,
       {1073741824, -1073741824, 2147483647, -2147483648ll, 2147483647, -2147483648ll, 0, 536870912,
        0, 170394}},
      {3,
       4,
       {kF / 2, -kF / 2, kF, -kF, kF, -kF, 0, kF / 4, 0,
        std::llround(static_cast<double>(static_cast<float>(2.6 / 32768.0)) * kF)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "bit depth " << c.bit_depth);
    log_.next = 0;
    log_.calls = 0;
    host_.settings.bit_depth = c.bit_depth;
    AudioStreamer* streamer = NewStreamer();
    ASSERT_TRUE(streamer->Open());
    streamer->Start(&PatternMix);
    ASSERT_TRUE(WaitForCalls(4));
    streamer->Halt();
    streamer->Close();

    const std::vector<uint8_t> bytes = Captured();
    const size_t samples = bytes.size() / c.bytes;
    size_t first = 0;  // past the silence the device starts with
    while (first < samples && DeviceSample(&bytes[first * c.bytes], c.bit_depth) == 0) ++first;
    ASSERT_GT(samples - first, 4 * kPatternSize);
    for (size_t i = 0; i < 4 * kPatternSize; ++i)
      ASSERT_EQ(DeviceSample(&bytes[(first + i) * c.bytes], c.bit_depth),
                c.expected[i % kPatternSize])
          << "sample " << i;
  }
}

}  // namespace
}  // namespace axo::portaudio
