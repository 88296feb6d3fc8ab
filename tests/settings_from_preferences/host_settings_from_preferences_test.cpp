#include "settings_from_preferences/host_settings_from_preferences.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "plugin_host/host_functions.h"
#include "plugin_host/plugin_host.h"
#include "preferences/preferences.h"

namespace axo {
namespace {

// What plug-ins are told through the host functions for a given preferences text.
class HostSettingsFromPreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterHostFunctions(); }
  void TearDown() override {
    SetHostSettings(HostSettings{});
    ClearHostFunctions();
  }

  // Makes `members` (an object's members, no braces) the preferences the functions answer.
  void Use(const std::string& members) {
    Preferences preferences("");
    ASSERT_TRUE(preferences.LoadFromText("{" + members + "}")) << members;
    SetHostSettings(HostSettingsFromPreferences(preferences));
  }

  template <typename Signature>
  Signature Get(const char* name) {
    return reinterpret_cast<Signature>(GetHostFunction(name));
  }
};

// The host's defaults are what a file without keys gives.
TEST_F(HostSettingsFromPreferencesTest, AnEmptyFileGivesTheHostDefaults) {
  Preferences preferences("");
  ASSERT_TRUE(preferences.LoadFromText("{}"));
  EXPECT_TRUE(HostSettingsFromPreferences(preferences) == HostSettings{});
}

TEST_F(HostSettingsFromPreferencesTest, SingleValuesFollowThePreferenceRulesAtEveryCall) {
  struct Case {
    std::string members;
    const char* name;
    double expected;
  };
  const Case cases[] = {
      {"\"audio_device_samplerate\": 44100.5", "AXO_GetAudioDeviceSamplerate", 44100.5},
      {"\"audio_device_samplerate\": 44000", "AXO_GetAudioDeviceSamplerate", 44100},
      {"\"audio_device_samplerate\": 96000", "AXO_GetAudioDeviceSamplerate", 96000},
      {"\"audio_device_bit_depth\": -1", "AXO_GetAudioDeviceBitDepth", 0},
      {"\"audio_device_bit_depth\": 3", "AXO_GetAudioDeviceBitDepth", 3},
      {"\"audio_device_bit_depth\": 3", "AXO_GetAudioDeviceOutputChannels", 2},
      {"\"disk_io_priority\": \"HIGHEST\"", "AXO_GetDiskIOPriority", 0},
      {"\"disk_io_priority\": \"highest\"", "AXO_GetDiskIOPriority", 2},
      {"\"disk_io_priority\": \"idle\"", "AXO_GetDiskIOPriority", -15},
      {"\"disk_io_sleepstep\": -1", "AXO_GetDiskIOSleepStep", 20},
      {"\"disk_io_sleepstep\": 0", "AXO_GetDiskIOSleepStep", 0},
      {"\"antidote_bit_depth\": 4", "AXO_GetAntidoteBitDepth", 4},
      {"\"antidote_bit_depth\": 5", "AXO_GetAntidoteBitDepth", 0},
      {"\"audio_system\": 2", "AXO_GetAudioSystem", 2},
      {"\"audio_system\": 3", "AXO_GetAudioSystem", 0},
      {"\"audio_system\": 2", "AXO_GetWASAPIExclusiveMode", 1},
  };
  for (const Case& c : cases) {
    Use(c.members);
    HostFunction function = GetHostFunction(c.name);
    ASSERT_NE(function, nullptr) << c.name;
    double answer = 0;
    if (std::string(c.name) == "AXO_GetAudioDeviceSamplerate") {
      answer = reinterpret_cast<host::GetAudioDeviceSamplerate>(function)();
    } else if (std::string(c.name) == "AXO_GetWASAPIExclusiveMode") {
      answer = reinterpret_cast<host::GetWASAPIExclusiveMode>(function)();
    } else {
      answer = reinterpret_cast<host::GetAudioSystem>(function)();  // every other: int ()
    }
    EXPECT_EQ(answer, c.expected) << c.members << " -> " << c.name;
  }
}

TEST_F(HostSettingsFromPreferencesTest, GroupedValuesFillEveryOutput) {
  auto read_mode = Get<host::GetDiskReadMode>("AXO_GetDiskReadMode");
  auto write_mode = Get<host::GetDiskWriteMode>("AXO_GetDiskWriteMode");
  auto resample = Get<host::GetResampleMode>("AXO_GetResampleMode");

  struct ReadCase {
    std::string members;
    int mode, size, count;
  };
  const ReadCase read_cases[] = {
      {"\"disk_read_mode\": 0", 0, 262144, 3},
      {"\"disk_read_mode\": 3, \"read_buffer_size\": 4096, \"read_buffers\": 8", 2, 4096, 8},
      {"\"disk_read_mode\": -2, \"read_buffer_size\": 0, \"read_buffers\": -1", 2, 262144, 3},
  };
  for (const ReadCase& c : read_cases) {
    Use(c.members);
    int mode = 99, size = 99, count = 99;
    read_mode(&mode, &size, &count);
    EXPECT_EQ(mode, c.mode) << c.members;
    EXPECT_EQ(size, c.size) << c.members;
    EXPECT_EQ(count, c.count) << c.members;
  }

  Use("\"write_buffers_min\": 200, \"write_buffers_max\": 64, \"disk_write_mode\": 0");
  int mode = 99, size = 99, buffers_min = 99, buffers_max = 99;
  write_mode(&mode, &size, &buffers_min, &buffers_max);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(size, 65536);
  EXPECT_EQ(buffers_min, 64);
  EXPECT_EQ(buffers_max, 64);

  Use("\"resample_mode\": 2.9");
  bool interpolate = false, sinc = false;
  int filters = 0, sinc_size = 0, sinc_interp = 0;
  resample(&interpolate, &filters, &sinc, &sinc_size, &sinc_interp);
  EXPECT_TRUE(interpolate);
  EXPECT_EQ(filters, 1);
  EXPECT_TRUE(sinc);
  EXPECT_EQ(sinc_size, 64);
  EXPECT_EQ(sinc_interp, 32);
  Use("\"resample_mode\": 0");
  resample(&interpolate, &filters, &sinc, &sinc_size, &sinc_interp);
  EXPECT_FALSE(sinc);
  EXPECT_EQ(sinc_size, 64);
}

// Off unless the key holds a string, which reaches the plug-in unchanged.
TEST_F(HostSettingsFromPreferencesTest, TheHeadphonesDeviceIsTheStringOrOff) {
  auto device = Get<host::GetHeadphonesDevice>("AXO_GetHeadphonesDevice");
  ASSERT_NE(device, nullptr);
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"\"headphones_device\": \"USB Audio: - (hw:1,0)\"", "USB Audio: - (hw:1,0)"},
      {"\"headphones_device\": 3", ""},
      {"\"headphones_device\": [\"phones\"]", ""},
  };
  for (const auto& [members, expected] : cases) {
    Use(members);
    EXPECT_EQ(std::string(device()), expected) << members;
  }
}

TEST_F(HostSettingsFromPreferencesTest, AReportedNoticeIsTakenOnce) {
  auto report = Get<host::ReportAudioNotice>("AXO_ReportAudioNotice");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(TakeAudioNotice(), "");
  report(nullptr);
  report("The headphone output is off.");
  EXPECT_EQ(TakeAudioNotice(), "The headphone output is off.");
  EXPECT_EQ(TakeAudioNotice(), "");
  // Both when the headphones and then the main device do not open.
  report("The headphone output is off.");
  report("The audio output did not open.");
  EXPECT_EQ(TakeAudioNotice(), "The headphone output is off.\nThe audio output did not open.");
}

// A lost output is reported from the device's own thread, and taken once on the windows' thread.
TEST_F(HostSettingsFromPreferencesTest, ALostOutputIsTakenOnce) {
  auto lost = Get<host::ReportAudioOutputLost>("AXO_ReportAudioOutputLost");
  ASSERT_NE(lost, nullptr);
  EXPECT_EQ(TakeAudioOutputLoss(), "");
  std::thread([lost] { lost("the JACK server stopped"); }).join();
  EXPECT_EQ(TakeAudioOutputLoss(), "the JACK server stopped");
  EXPECT_EQ(TakeAudioOutputLoss(), "");
  lost(nullptr);
  EXPECT_EQ(TakeAudioOutputLoss(), "the audio output stopped");
}

}  // namespace
}  // namespace axo
