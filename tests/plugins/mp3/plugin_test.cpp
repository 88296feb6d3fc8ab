// The built ext/axo-mp3.so, loaded with dlopen and driven through its entry point and records.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "plugin_host/plugin_api.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/plugins/mp3/mp3_fixture.h"
#include "tests/support/fake_plugin_host.h"

namespace axo::mp3 {
namespace {

using axo::testing::FakePluginHost;

TEST(Mp3Plugin, EntryRefusesAnIncompleteHost) {
  {
    FakePluginHost host;
    host.settings.missing = {"AXO_GetResampleMode"};
    EXPECT_EQ(host.Load(AXO_MP3_PLUGIN), 0);
    EXPECT_EQ(host.Find("input"), nullptr);
    EXPECT_EQ(host.Find("tag"), nullptr);
  }
  FakePluginHost host;
  ASSERT_EQ(host.Load(AXO_MP3_PLUGIN), 1);
  ASSERT_NE(host.Find("input"), nullptr);
  ASSERT_NE(host.Find("tag"), nullptr);
}

TEST(Mp3Plugin, StartingRemovesTheCacheTemporariesOfEndedWriters) {
  const std::string folder = std::string(std::getenv("XDG_CACHE_HOME")) + "/AXO/frame-index/";
  std::filesystem::create_directories(folder);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // a process id that no longer runs
  const std::string stale = folder + "0123.ridx.tmp." + std::to_string(child) + ".0";
  const std::string running = folder + "0123.ridx.tmp." + std::to_string(::getppid()) + ".0";
  ASSERT_TRUE(fixtures::WriteFileBytes(stale, testing::Bytes(100, 1)));
  ASSERT_TRUE(fixtures::WriteFileBytes(running, testing::Bytes(100, 1)));
  FakePluginHost host;
  ASSERT_EQ(host.Load(AXO_MP3_PLUGIN), 1);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(running));
  std::filesystem::remove(running);
}

TEST(Mp3Plugin, DecodesAndReadsTagsThroughItsRecords) {
  FakePluginHost host;
  host.settings.sample_rate = 44100.0;
  ASSERT_EQ(host.Load(AXO_MP3_PLUGIN), 1);
  auto* input = host.FindAs<InputRegistration>("input");
  auto* tag = host.FindAs<TagRegistration>("tag");
  ASSERT_NE(input, nullptr);
  ASSERT_NE(tag, nullptr);

  fixtures::TempDir dir;
  const std::string path = dir.File("Tone.Mp3");
  const testing::Bytes audio = testing::EncodeWithLame({44100, 1, 0.3, 440, {"-b", "64"}});
  ASSERT_TRUE(fixtures::WriteFileBytes(
      path, testing::Concat({audio, testing::Id3v1Tag({"Tone", "AXO", "", "2020", "", 1, 255})})));

  std::unique_ptr<MediaSource> source(input->CreateFromFile(path.c_str()));
  ASSERT_NE(source, nullptr);
  EXPECT_STREQ(source->GetType(), "MP3");
  EXPECT_STREQ(source->GetFilePath(), path.c_str());
  EXPECT_EQ(source->GetSampleRate(), 44100.0);
  double block[4096];
  size_t total = 0;
  for (int n; (n = source->ReadSamples(block, 4096)) > 0;) {
    total += static_cast<size_t>(n);
    for (int i = 0; i < n; i += 2) ASSERT_EQ(block[i], block[i + 1]);  // mono on both sides
  }
  const testing::ReferenceDecode reference = testing::DecodeWithMpg123(path);
  EXPECT_EQ(total, reference.samples.size() * 2);
  EXPECT_EQ(source->GetPosition(), source->GetLength());

  std::unique_ptr<TagReader> reader(tag->CreateTagReader(path.c_str()));
  ASSERT_NE(reader, nullptr);
  EXPECT_STREQ(reader->GetTitle(), "Tone");
  EXPECT_STREQ(reader->GetArtist(), "AXO");
  EXPECT_STREQ(reader->GetTrackNumber(), "1");

  EXPECT_EQ(input->CreateFromType("mp3"), nullptr);
  std::unique_ptr<MediaSource> unopened(input->CreateFromType("MP3"));
  ASSERT_NE(unopened, nullptr);
  EXPECT_STREQ(unopened->GetType(), "MP3");
  EXPECT_STREQ(unopened->GetFilePath(), "");
  EXPECT_EQ(unopened->GetBitsPerSample(), 16);
  EXPECT_EQ(unopened->GetLength(), 0.0);
  EXPECT_EQ(unopened->GetSampleRate(), 48000.0);

  // Foreign extensions are refused before the file is looked at.
  const std::string other = dir.File("tone.mp3.bak");
  ASSERT_TRUE(fixtures::WriteFileBytes(other, audio));
  EXPECT_EQ(input->CreateFromFile(other.c_str()), nullptr);
  EXPECT_EQ(tag->CreateTagReader(other.c_str()), nullptr);
  EXPECT_EQ(input->CreateFromFile(nullptr), nullptr);
}

}  // namespace
}  // namespace axo::mp3
