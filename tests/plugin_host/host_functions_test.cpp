#include "plugin_host/host_functions.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "plugin_host/plugin_host.h"

namespace axo {
namespace {

class HostFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterHostFunctions(); }
  void TearDown() override {
    SetHostSettings(HostSettings{});
    ClearHostFunctions();
  }

  template <typename Signature>
  Signature Get(const char* name) {
    return reinterpret_cast<Signature>(GetHostFunction(name));
  }
};

TEST_F(HostFunctionsTest, ElevenFunctionsAnswerToTheirExactNames) {
  const char* names[] = {"AXO_GetAudioDeviceSamplerate",
                         "AXO_GetAudioDeviceBitDepth",
                         "AXO_GetAudioDeviceOutputChannels",
                         "AXO_GetDiskReadMode",
                         "AXO_GetDiskWriteMode",
                         "AXO_GetDiskIOPriority",
                         "AXO_GetDiskIOSleepStep",
                         "AXO_GetAntidoteBitDepth",
                         "AXO_GetAudioSystem",
                         "AXO_GetResampleMode",
                         "AXO_GetWASAPIExclusiveMode"};
  for (const char* name : names) EXPECT_NE(GetHostFunction(name), nullptr) << name;
  EXPECT_EQ(GetHostFunction("axo_getaudiosystem"), nullptr);
  EXPECT_EQ(GetHostFunction("AXO_GetAudioSystem "), nullptr);
  EXPECT_EQ(GetHostFunction(""), nullptr);
  EXPECT_EQ(GetHostFunction(nullptr), nullptr);
}

TEST_F(HostFunctionsTest, WithoutSettingsEveryAnswerIsTheDefault) {
  SetHostSettings(HostSettings{});
  EXPECT_EQ(Get<host::GetAudioDeviceSamplerate>("AXO_GetAudioDeviceSamplerate")(), 44100);
  EXPECT_EQ(Get<host::GetDiskIOSleepStep>("AXO_GetDiskIOSleepStep")(), 20);
  int mode = 0, size = 0, count = 0;
  Get<host::GetDiskReadMode>("AXO_GetDiskReadMode")(&mode, &size, &count);
  EXPECT_EQ(mode, 2);
  EXPECT_EQ(size, 262144);
  EXPECT_EQ(count, 3);
}

TEST_F(HostFunctionsTest, ASamplerateOverrideHoldsOnlyOnItsOwnThread) {
  HostSettings settings;
  settings.audio_device_samplerate = 48000;
  SetHostSettings(settings);
  auto samplerate = Get<host::GetAudioDeviceSamplerate>("AXO_GetAudioDeviceSamplerate");
  SetThreadSamplerateOverride(22050);
  double other_thread = 0;
  std::thread([&] { other_thread = samplerate(); }).join();
  EXPECT_EQ(samplerate(), 22050);
  EXPECT_EQ(other_thread, 48000);
  SetThreadSamplerateOverride(0);
  EXPECT_EQ(samplerate(), 48000);
  SetThreadSamplerateOverride(-5);  // not a rate: no override
  EXPECT_EQ(samplerate(), 48000);
}

TEST_F(HostFunctionsTest, ADiskReadOverrideHoldsOnlyOnItsOwnThread) {
  auto disk_read = Get<host::GetDiskReadMode>("AXO_GetDiskReadMode");
  auto answer = [&] {
    HostSettings::DiskRead read{-9, -9, -9};
    disk_read(&read.mode, &read.buffer_size, &read.buffer_count);
    return read;
  };
  const HostSettings::DiskRead scan{0, 65536, 1};
  SetThreadDiskReadOverride(&scan);
  HostSettings::DiskRead other_thread;
  std::thread([&] { other_thread = answer(); }).join();
  EXPECT_EQ(answer(), scan);
  EXPECT_EQ(other_thread, HostSettings::DiskRead{});
  SetThreadDiskReadOverride(nullptr);
  EXPECT_EQ(answer(), HostSettings::DiskRead{});
}

}  // namespace
}  // namespace axo
