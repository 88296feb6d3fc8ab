// The built module, loaded as the host loads it and driven only through its entry point.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "plugin_host/plugin_api.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/plugins/flac/flac_test_support.h"

namespace axo::flac {
namespace {

using testing::TestHost;

struct Registered {
  static inline std::vector<std::pair<std::string, void*>> records;
  static int Register(const char* name, void* record) {
    records.emplace_back(name, record);
    return 1;
  }
  static HostFunction GetFunc(const char* name) {
    if (std::strcmp(name, "AXO_GetAudioDeviceSamplerate") == 0)
      return reinterpret_cast<HostFunction>(TestHost::DeviceRate);
    if (std::strcmp(name, "AXO_GetDiskReadMode") == 0)
      return reinterpret_cast<HostFunction>(TestHost::ReadMode);
    if (std::strcmp(name, "AXO_GetResampleMode") == 0)
      return reinterpret_cast<HostFunction>(TestHost::ResampleMode);
    return nullptr;
  }
  static void* Find(const char* name) {
    for (const auto& [n, record] : records) {
      if (n == name) return record;
    }
    return nullptr;
  }
};

class FlacPluginModule : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = ::dlopen(AXO_FLAC_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << ::dlerror();
    entry_ = reinterpret_cast<AxoPluginEntry>(::dlsym(module_, AXO_PLUGIN_ENTRY_NAME));
    ASSERT_NE(entry_, nullptr);
    Registered::records.clear();
  }
  void TearDown() override {
    if (module_ != nullptr) ::dlclose(module_);
  }

  void* module_ = nullptr;
  AxoPluginEntry entry_ = nullptr;
};

TEST_F(FlacPluginModule, RefusesAnOldHost) {
  PluginInfo info{119, 0, nullptr, Registered::Register, Registered::GetFunc};
  EXPECT_EQ(entry_(module_, &info), 0);
  EXPECT_TRUE(Registered::records.empty());
}

TEST_F(FlacPluginModule, RegistersAndServesFlacFiles) {
  PluginInfo info{kPluginApiVersion, 0, nullptr, Registered::Register, Registered::GetFunc};
  TestHost::Services(48000.0);
  ASSERT_EQ(entry_(module_, &info), 1);
  auto* input = static_cast<InputRegistration*>(Registered::Find("input"));
  auto* tag = static_cast<TagRegistration*>(Registered::Find("tag"));
  ASSERT_NE(input, nullptr);
  ASSERT_NE(tag, nullptr);

  EXPECT_EQ(input->CreateFromType("flac"), nullptr);
  std::unique_ptr<MediaSource> unopened(input->CreateFromType("FLAC"));
  ASSERT_NE(unopened, nullptr);
  EXPECT_EQ(unopened->GetSampleRate(), 48000.0);
  EXPECT_EQ(unopened->GetLength(), 0.0);

  fixtures::TempDir dir;
  fixtures::FlacFixtureOptions options;
  options.seconds = 0.3;
  options.comments = {"ARTIST=Someone"};
  const std::string path = dir.File("Track.FLAC");
  ASSERT_TRUE(fixtures::WriteFlacFixture(path, options));
  ASSERT_TRUE(fixtures::WriteFlacFixture(dir.File("track.mp3"), options));

  EXPECT_EQ(input->CreateFromFile(dir.File("track.mp3").c_str()), nullptr);
  EXPECT_EQ(tag->CreateTagReader(dir.File("track.mp3").c_str()), nullptr);

  std::unique_ptr<MediaSource> source(input->CreateFromFile(path.c_str()));
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->GetSampleRate(), 44100.0);
  EXPECT_EQ(source->GetChannels(), 2);
  // The host's 48 kHz device rate reached the module: the stream is resampled to it.
  EXPECT_NEAR(static_cast<double>(testing::ReadToEnd(*source).size() / 2), 0.3 * 48000, 1.0);

  std::unique_ptr<TagReader> tags(tag->CreateTagReader(path.c_str()));
  ASSERT_NE(tags, nullptr);
  EXPECT_STREQ(tags->GetArtist(), "Someone");
  EXPECT_STREQ(tags->GetTitle(), "Track.FLAC");
}

}  // namespace
}  // namespace axo::flac
