// The built ext/axo-sndfile.so, loaded with dlopen and driven through its entry point and records.
#include <gtest/gtest.h>

#include <memory>

#include "plugin_host/plugin_api.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/plugins/sndfile/sndfile_fixture.h"
#include "tests/support/fake_plugin_host.h"
#include "tests/support/read_to_end.h"

namespace axo::sndfile {
namespace {

using axo::testing::FakePluginHost;

TEST(SndfilePlugin, EntryRefusesAnIncompleteHost) {
  FakePluginHost host;
  host.settings.missing = {"AXO_GetDiskReadMode"};
  EXPECT_EQ(host.Load(AXO_SNDFILE_PLUGIN), 0);
  EXPECT_EQ(host.Find("input"), nullptr);
  EXPECT_EQ(host.Find("tag"), nullptr);
}

TEST(SndfilePlugin, ServesEveryExtensionInAnyCase) {
  FakePluginHost host;
  host.settings.sample_rate = 48000.0;
  ASSERT_EQ(host.Load(AXO_SNDFILE_PLUGIN), 1);
  auto* input = host.FindAs<InputRegistration>("input");
  auto* tag = host.FindAs<TagRegistration>("tag");
  ASSERT_NE(input, nullptr);
  ASSERT_NE(tag, nullptr);

  for (const char* type : {"WAV", "AIFF", "OGG", "OPUS"}) {
    std::unique_ptr<MediaSource> unopened(input->CreateFromType(type));
    ASSERT_NE(unopened, nullptr) << type;
    EXPECT_STREQ(unopened->GetType(), type);
    EXPECT_EQ(unopened->GetLength(), 0.0);
  }
  EXPECT_EQ(input->CreateFromType("wav"), nullptr);
  EXPECT_EQ(input->CreateFromType("FLAC"), nullptr);

  fixtures::TempDir dir;
  testing::SoxFile wav{44100, 1};
  ASSERT_TRUE(wav.Write(dir.File("source.wav")));
  const std::vector<uint8_t> bytes = fixtures::ReadFileBytes(dir.File("source.wav"));
  for (const char* name :
       {"a.WAV", "b.Wave", "c.wav", "d.aif", "e.AIFF", "f.aifc", "g.ogg", "h.OGA", "i.opus"}) {
    // The contents are WAV whatever the name: the extension only decides who is asked.
    const std::string path = dir.File(name);
    ASSERT_TRUE(fixtures::WriteFileBytes(path, bytes));
    std::unique_ptr<MediaSource> source(input->CreateFromFile(path.c_str()));
    ASSERT_NE(source, nullptr) << name;
    std::unique_ptr<TagReader> tags(tag->CreateTagReader(path.c_str()));
    ASSERT_NE(tags, nullptr) << name;
    EXPECT_STREQ(tags->GetTitle(), name);
  }
  for (const char* name : {"j.flac", "k.mp3", "l.wav.bak", "wav"}) {
    const std::string path = dir.File(name);
    ASSERT_TRUE(fixtures::WriteFileBytes(path, bytes));
    EXPECT_EQ(input->CreateFromFile(path.c_str()), nullptr) << name;
    EXPECT_EQ(tag->CreateTagReader(path.c_str()), nullptr) << name;
  }

  // The host's 48 kHz device rate reached the module: the mono stream is resampled to it.
  std::unique_ptr<MediaSource> source(input->CreateFromFile(dir.File("source.wav").c_str()));
  ASSERT_NE(source, nullptr);
  const std::vector<double> got = axo::testing::ReadToEnd(*source);
  EXPECT_NEAR(static_cast<double>(got.size() / 2), 0.25 * 48000, 1.0);
  for (size_t i = 0; i < got.size(); i += 2) ASSERT_EQ(got[i], got[i + 1]);
}

}  // namespace
}  // namespace axo::sndfile
