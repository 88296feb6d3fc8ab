// The headless test output, loaded from its .so and driven through its entry point.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "platform/wav_file.h"
#include "tests/support/fake_plugin_host.h"

namespace axo {
namespace {

using namespace std::chrono_literals;

// A MixAudio stand-in that adds a ramp no two samples share, and keeps a copy of all it made.
struct Recorder {
  std::vector<double> produced;
  std::atomic<int> calls{0};
  std::atomic<int> last_channels{0};
  std::atomic<bool> count_matched_channels{true};
  uint64_t next = 0;
};
Recorder* recorder = nullptr;

int RecordingMix(MixBuffer* buffer, int sample_count, int channels) {
  auto* data = static_cast<double*>(buffer->data);
  if (buffer->size_bytes < sample_count * 8 || sample_count % channels != 0)
    recorder->count_matched_channels = false;
  for (int i = 0; i < sample_count; ++i) {
    data[i] += static_cast<double>(recorder->next++ % 20011) / 10000.0 - 1.0;
    recorder->produced.push_back(data[i]);
  }
  recorder->last_channels = channels;
  ++recorder->calls;
  return 1;
}

class HeadlessOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"AXO_TEST_OUTPUT_WAV", "AXO_TEST_OUTPUT_PACE",
                             "AXO_TEST_OUTPUT_CHANNELS", "AXO_TEST_OUTPUT_BLOCK_FRAMES",
                             "AXO_TEST_OUTPUT_MAX_SECONDS", "AXO_TEST_OUTPUT_FAIL_OPEN"})
      unsetenv(name);
    dir_ = std::filesystem::temp_directory_path() /
           ("axo-headless-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    wav_path_ = (dir_ / "out.wav").string();
    host_.settings.sample_rate = 8000.0;
    ASSERT_EQ(host_.Load(AXO_HEADLESS_OUTPUT_PLUGIN), 1);
    auto* registration = host_.FindAs<AudioStreamerRegistration>("audio_streamer");
    ASSERT_NE(registration, nullptr);
    output_.reset(registration->Create());
    ASSERT_NE(output_, nullptr);
    recorder = &recorder_;
  }

  void TearDown() override {
    output_.reset();
    recorder = nullptr;
    std::filesystem::remove_all(dir_);
  }

  // Waits until the output has pulled `calls` buffers, at most five seconds.
  bool WaitForCalls(int calls) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (recorder_.calls < calls && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    return recorder_.calls >= calls;
  }

  std::filesystem::path dir_;
  std::string wav_path_;
  testing::FakePluginHost host_;
  std::unique_ptr<AudioStreamer> output_;
  Recorder recorder_;
};

TEST_F(HeadlessOutputTest, WavHoldsExactlyWhatTheMixProducedForEachChannelCount) {
  for (int channels : {2, 4}) {
    SCOPED_TRACE(channels);
    recorder_.produced.clear();
    recorder_.calls = 0;
    setenv("AXO_TEST_OUTPUT_WAV", wav_path_.c_str(), 1);
    setenv("AXO_TEST_OUTPUT_PACE", "fast", 1);
    setenv("AXO_TEST_OUTPUT_CHANNELS", std::to_string(channels).c_str(), 1);
    setenv("AXO_TEST_OUTPUT_BLOCK_FRAMES", "256", 1);
    setenv("AXO_TEST_OUTPUT_MAX_SECONDS", "1", 1);
    ASSERT_TRUE(output_->Open());
    output_->Start(&RecordingMix);
    // One second at 8000 Hz is 31 whole blocks of 256 frames; then the output stops pulling.
    ASSERT_TRUE(WaitForCalls(31));
    std::this_thread::sleep_for(20ms);
    output_->Halt();
    output_->Close();
    EXPECT_EQ(recorder_.calls, 31);
    EXPECT_EQ(recorder_.last_channels, channels);
    EXPECT_TRUE(recorder_.count_matched_channels);

    WavData wav;
    ASSERT_TRUE(ReadWavFile(wav_path_, &wav));
    EXPECT_EQ(wav.sample_rate, 8000);
    EXPECT_EQ(wav.channels, channels);
    EXPECT_EQ(wav.format, WavFormat::kFloat64);
    EXPECT_EQ(wav.samples, recorder_.produced);
  }
}

TEST_F(HeadlessOutputTest, PaceSpreadsTheCallsOverTheAudioDuration) {
  struct Case {
    const char* pace;  // null: the default
    std::chrono::milliseconds at_least, below;
  };
  // Five blocks of 50 ms are due at 0, 50, ..., 200 ms of audio.
  const Case cases[] = {{nullptr, 190ms, 2000ms}, {"realtime", 190ms, 2000ms}, {"4", 45ms, 190ms}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pace != nullptr ? c.pace : "default");
    recorder_.calls = 0;
    if (c.pace != nullptr) setenv("AXO_TEST_OUTPUT_PACE", c.pace, 1);
    setenv("AXO_TEST_OUTPUT_BLOCK_FRAMES", "400", 1);  // 50 ms at 8000 Hz
    setenv("AXO_TEST_OUTPUT_MAX_SECONDS", "0.25", 1);
    ASSERT_TRUE(output_->Open());
    const auto start = std::chrono::steady_clock::now();
    output_->Start(&RecordingMix);
    ASSERT_TRUE(WaitForCalls(5));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    output_->Close();
    EXPECT_GE(elapsed, c.at_least);
    EXPECT_LT(elapsed, c.below);
    EXPECT_EQ(recorder_.calls, 5);
  }
}

TEST_F(HeadlessOutputTest, NoCallArrivesAfterHaltAndTheFileCountsEveryCall) {
  setenv("AXO_TEST_OUTPUT_WAV", wav_path_.c_str(), 1);
  setenv("AXO_TEST_OUTPUT_PACE", "fast", 1);
  setenv("AXO_TEST_OUTPUT_BLOCK_FRAMES", "64", 1);
  ASSERT_TRUE(output_->Open());
  output_->Start(&RecordingMix);
  ASSERT_TRUE(WaitForCalls(10));
  output_->Halt();
  const int calls = recorder_.calls;
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(recorder_.calls, calls);
  output_->Close();
  WavData wav;
  ASSERT_TRUE(ReadWavFile(wav_path_, &wav));
  EXPECT_EQ(wav.frames(), static_cast<size_t>(calls) * 64);
}

TEST_F(HeadlessOutputTest, OpenFailsWhenAskedToOrWhenTheFileCannotBeCreated) {
  setenv("AXO_TEST_OUTPUT_FAIL_OPEN", "1", 1);
  EXPECT_FALSE(output_->Open());
  unsetenv("AXO_TEST_OUTPUT_FAIL_OPEN");
  setenv("AXO_TEST_OUTPUT_WAV", (dir_ / "missing-folder" / "out.wav").c_str(), 1);
  EXPECT_FALSE(output_->Open());
  // Start on an output that is not open does nothing.
  output_->Start(&RecordingMix);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(recorder_.calls, 0);
}

}  // namespace
}  // namespace axo
