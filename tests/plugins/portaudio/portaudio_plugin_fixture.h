// The PortAudio audio output loaded from its .so and driven through its entry point, against ALSA
// devices that each test defines in an ALSA configuration of its own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/fake_plugin_host.h"

namespace axo::portaudio {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct MixLog {
  std::atomic<int> calls{0};
  std::atomic<int> bad_arguments{0};
  std::atomic<int> channels{0};
  uint64_t next = 0;  // only the device thread touches it
};
inline MixLog* mix_log = nullptr;

// Repeats these samples in order; the first is not 0 so that the device's leading silence can
// be told apart.
inline const double kPattern[] = {
    0.5,          -0.5, 1.0, -1.0, 1.5, -7.0, 0.0, 0.25, std::numeric_limits<double>::quiet_NaN(),
    2.6 / 32768.0};
constexpr size_t kPatternSize = std::size(kPattern);

inline int PatternMix(MixBuffer* buffer, int sample_count, int channels) {
  if (buffer->size_bytes < sample_count * 8 || (channels != 2 && channels != 4) ||
      sample_count % channels != 0)
    ++mix_log->bad_arguments;
  auto* data = static_cast<double*>(buffer->data);
  for (int i = 0; i < sample_count; ++i) data[i] += kPattern[mix_log->next++ % kPatternSize];
  mix_log->channels = channels;
  ++mix_log->calls;
  return 1;
}

inline std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("axo-portaudio-" + std::to_string(getpid()) + "-" + name))
      .string();
}

class PortAudioPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseAlsaConfig(AXO_NULL_OUTPUT_ASOUNDRC);
    // No JACK server can answer, whatever runs on this machine.
    setenv("JACK_DEFAULT_SERVER", "axo-test-no-such-server", 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    ASSERT_EQ(host_.Load(AXO_PORTAUDIO_PLUGIN), 1);
    registration_ = host_.FindAs<AudioStreamerRegistration>("audio_streamer");
    ASSERT_NE(registration_, nullptr);
    mix_log = &log_;
  }

  void TearDown() override {
    streamer_.reset();
    mix_log = nullptr;
  }

  static void UseAlsaConfig(const std::string& path) {
    setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
  }

  AudioStreamer* NewStreamer() {
    streamer_.reset(registration_->Create());
    return streamer_.get();
  }

  bool WaitForCalls(int calls, Clock::duration timeout = 5s) {
    const auto deadline = Clock::now() + timeout;
    while (log_.calls < calls && Clock::now() < deadline) std::this_thread::sleep_for(200us);
    return log_.calls >= calls;
  }

  // Opens, starts, halts and closes one streamer `cycles` times, through every bit depth and two
  // rates; no mix call may arrive once Halt returned.
  void CycleOpenStartHaltClose(int cycles) {
    AudioStreamer* streamer = NewStreamer();
    ASSERT_NE(streamer, nullptr);
    for (int cycle = 0; cycle < cycles; ++cycle) {
      SCOPED_TRACE(cycle);
      host_.settings.bit_depth = cycle % 4;
      host_.settings.sample_rate = cycle % 2 == 0 ? 44100.0 : 48000.0;
      ASSERT_TRUE(streamer->Open());
      const int before = log_.calls;
      streamer->Start(&PatternMix);
      ASSERT_TRUE(WaitForCalls(before + 2));
      streamer->Halt();
      const int after_halt = log_.calls;
      if (cycle % 10 == 0) std::this_thread::sleep_for(5ms);
      EXPECT_EQ(log_.calls, after_halt) << "a mix call arrived after Halt returned";
      streamer->Close();
    }
  }

  testing::FakePluginHost host_;
  AudioStreamerRegistration* registration_ = nullptr;
  std::unique_ptr<AudioStreamer> streamer_;
  MixLog log_;
};

}  // namespace axo::portaudio
