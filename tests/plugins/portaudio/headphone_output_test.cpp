// The headphone pair on a second device: the main device plays channels 1-2 of a four-channel
// mix, a second ALSA device (null or file, from the test's own configuration) plays 3-4.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/plugins/portaudio/portaudio_plugin_fixture.h"

namespace axo::portaudio {
namespace {

constexpr double kMainLevel = 0.25;
constexpr double kCueLevel = -0.5;

int MainAndCueMix(MixBuffer* buffer, int sample_count, int channels) {
  auto* data = static_cast<double*>(buffer->data);
  for (int i = 0; i < sample_count; ++i)
    data[i] += channels == 4 && i % 4 >= 2 ? kCueLevel : kMainLevel;
  mix_log->channels = channels;
  ++mix_log->calls;
  return 1;
}

// An ALSA file device: keeps what the output wrote in `path`, raw.
std::string FileDevice(const std::string& name, const std::string& path) {
  return "pcm." + name + " { type file slave.pcm \"sink\" file \"" + path + "\" format \"raw\" }\n";
}

std::vector<int16_t> Samples16(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

class HeadphoneOutputTest : public PortAudioPluginTest {
 protected:
  void TearDown() override {
    PortAudioPluginTest::TearDown();
    for (const std::string& path : {config_, main_, phones_}) std::filesystem::remove(path);
  }

  void UseDevices(const std::string& text) {
    std::ofstream(config_) << text << "pcm.sink { type null }\n";
    UseAlsaConfig(config_);
  }

  const std::string config_ = TempPath("phones.asoundrc");
  const std::string main_ = TempPath("main.raw");
  const std::string phones_ = TempPath("phones.raw");
};

TEST_F(HeadphoneOutputTest, BothStreamsOpenRunAndCloseAHundredTimes) {
  UseDevices("pcm.!default { type null }\npcm.phones { type null }\n");
  host_.settings.headphones_device = "phones";
  const auto start = Clock::now();
  CycleOpenStartHaltClose(100);
  EXPECT_EQ(log_.channels, 4);  // the mix carries the headphone pair
  EXPECT_EQ(log_.bad_arguments, 0);
  EXPECT_EQ(host_.notices, std::vector<std::string>{});
  EXPECT_LT(Clock::now() - start, 60s);
}

TEST_F(HeadphoneOutputTest, TheCuePairIsHeardOnlyOnTheHeadphoneDevice) {
  UseDevices("pcm.!default { type plug slave.pcm \"main\" }\n" + FileDevice("main", main_) +
             FileDevice("phones", phones_));
  host_.settings.headphones_device = "phones";
  AudioStreamer* streamer = NewStreamer();
  ASSERT_TRUE(streamer->Open());
  streamer->Start(&MainAndCueMix);
  // Past the half second an unpaced output may run ahead, so both have played at the clock's pace.
  std::this_thread::sleep_for(1200ms);
  streamer->Halt();
  streamer->Close();
  EXPECT_EQ(log_.channels, 4);

  const int16_t main_code = static_cast<int16_t>(kMainLevel * 32768);
  const int16_t cue_code = static_cast<int16_t>(kCueLevel * 32768);
  const std::vector<int16_t> main = Samples16(main_);
  const std::vector<int16_t> phones = Samples16(phones_);
  ASSERT_GT(main.size(), 44100u);
  ASSERT_GT(phones.size(), 44100u);
  EXPECT_EQ(std::count(main.begin(), main.end(), cue_code), 0);
  EXPECT_GT(std::count(main.begin(), main.end(), main_code), 44100);
  EXPECT_EQ(std::count(phones.begin(), phones.end(), main_code), 0);
  EXPECT_GT(std::count(phones.begin(), phones.end(), cue_code), 44100);
}

TEST_F(HeadphoneOutputTest, AMissingHeadphoneDeviceLeavesTheMainOnePlaying) {
  UseDevices("pcm.!default { type null }\n");
  host_.settings.headphones_device = "no such device";
  AudioStreamer* streamer = NewStreamer();
  ASSERT_TRUE(streamer->Open());
  streamer->Start(&PatternMix);
  EXPECT_TRUE(WaitForCalls(4));
  streamer->Close();
  EXPECT_EQ(log_.channels, 2);
  ASSERT_EQ(host_.notices.size(), 1u);
  EXPECT_NE(host_.notices[0].find("The headphone output is off"), std::string::npos);
  EXPECT_NE(host_.notices[0].find("\"no such device\""), std::string::npos);
}

}  // namespace
}  // namespace axo::portaudio
