#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "plugin_host/host_functions.h"
#include "plugin_host/plugin_host.h"
#include "plugin_host/plugin_registry.h"
#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

namespace fs = std::filesystem;
using Box = RecordingMessageBoxes::Box;
using fixtures::ReadTextFile;
using fixtures::TempDir;

// A program folder whose "ext" is filled per test with copies of the test plug-ins.
class PluginLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(program_.File("ext"));
    setenv("AXO_TEST_PLUGIN_LOG", log_path_.c_str(), 1);
  }
  void TearDown() override {
    UnloadPlugins();
    SetHostSettings(HostSettings{});
    unsetenv("AXO_TEST_PLUGIN_LOG");
  }

  void Add(const char* built, const std::string& name) { fs::copy_file(built, ext() + name); }
  std::string ext() const { return program_.Folder() + "ext/"; }
  std::string EntryCalls() const { return ReadTextFile(log_path_); }

  TempDir program_;
  TempDir scratch_;
  std::string log_path_ = scratch_.File("entry-calls");
  RecordingMessageBoxes boxes_;
};

TEST_F(PluginLoaderTest, NoPluginFileEndsTheStartWithOneBox) {
  struct Case {
    const char* what;
    void (*make)(const std::string& ext);
  };
  const Case cases[] = {
      {"an empty ext folder", [](const std::string&) {}},
      {"no ext folder", [](const std::string& ext) { fs::remove(ext); }},
      {"only names that are not taken",
       [](const std::string& ext) {
         fs::copy_file(AXO_TEST_ACCEPTING_PLUGIN, ext + "x.SO");
         fs::copy_file(AXO_TEST_ACCEPTING_PLUGIN, ext + "x.so.bak");
         fs::copy_file(AXO_TEST_ACCEPTING_PLUGIN, ext + "so");
         fs::create_directory(ext + "d.so");
       }},
  };
  for (const Case& c : cases) {
    TempDir program;
    fs::create_directory(program.File("ext"));
    c.make(program.File("ext/"));
    RecordingMessageBoxes boxes;
    EXPECT_FALSE(LoadPlugins(program.Folder(), boxes)) << c.what;
    EXPECT_EQ(boxes.boxes,
              (std::vector<Box>{
                  {"AXO could not find any plugin. Press OK to exit AXO.", "Plugin error"}}))
        << c.what;
    UnloadPlugins();
  }
  EXPECT_EQ(EntryCalls(), "");  // not even the accepting copies ran
}

TEST_F(PluginLoaderTest, EntriesAreCalledInByteOrderOfTheFullPaths) {
  // Created in an order that is not the byte order either way round, and enough of them that a
  // folder listing is unlikely to give the byte order by chance.
  for (const char* name : {"axo-mp3.so", "axo-flac.so", "Zed.so", "b.so", "_u.so", "0.so"}) {
    Add(AXO_TEST_ACCEPTING_PLUGIN, name);
  }
  Add(AXO_TEST_ACCEPTING_PLUGIN, "x.SO");
  fs::create_directory(ext() + "d.so");
  EXPECT_TRUE(LoadPlugins(program_.Folder(), boxes_));
  EXPECT_TRUE(boxes_.boxes.empty());
  // Digits, then upper case, "_", lower case: the order of the bytes.
  const std::vector<std::string> order = {"0.so",        "Zed.so",     "_u.so",
                                          "axo-flac.so", "axo-mp3.so", "b.so"};
  std::string calls;
  std::vector<std::string> paths;
  for (const std::string& name : order) {
    calls += name + "\n";
    paths.push_back(ext() + name);
  }
  EXPECT_EQ(EntryCalls(), calls);
  EXPECT_EQ(LoadedPluginPaths(), paths);
}

TEST_F(PluginLoaderTest, RefusingAndEntrylessPluginsAreNamedInOneBoxAndStayLoaded) {
  Add(AXO_TEST_ACCEPTING_PLUGIN, "good.so");
  Add(AXO_TEST_REFUSING_PLUGIN, "refuses.so");
  Add(AXO_TEST_NO_ENTRY_PLUGIN, "anonymous.so");
  EXPECT_TRUE(LoadPlugins(program_.Folder(), boxes_));
  EXPECT_EQ(boxes_.boxes,
            (std::vector<Box>{{"AXO could not load the following plugin:\n\nanonymous.so\n"
                               "refuses.so\n\nPress OK to continue with limited functionality.",
                               "Plugin error"}}));
  EXPECT_EQ(EntryCalls(), "good.so\nrefuses.so\n");
  // The accepting one registered four records, the refusing one its "tag" record before refusing.
  EXPECT_EQ(RegistrationCount(), 5u);
}

TEST_F(PluginLoaderTest, ALibraryThatDoesNotLoadGetsItsOwnBoxAndTheOthersGoOn) {
  Add(AXO_TEST_ACCEPTING_PLUGIN, "good.so");
  fixtures::WriteTextFile(ext() + "broken.so", "not a library");
  fixtures::WriteTextFile(ext() + "also-broken.so", "");
  EXPECT_TRUE(LoadPlugins(program_.Folder(), boxes_));
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  std::vector<std::string> texts = {boxes_.boxes[0].text, boxes_.boxes[1].text};
  std::sort(texts.begin(), texts.end());  // the folder listing order is the system's
  EXPECT_EQ(texts[0], "AXO could not load the following library:\n\n" + ext() + "also-broken.so");
  EXPECT_EQ(texts[1], "AXO could not load the following library:\n\n" + ext() + "broken.so");
  EXPECT_EQ(boxes_.boxes[0].caption, "Library error");
  EXPECT_EQ(boxes_.boxes[1].caption, "Library error");
  EXPECT_EQ(EntryCalls(), "good.so\n");
}

TEST_F(PluginLoaderTest, AFifoNamedLikeAPluginIsPassedOver) {
  Add(AXO_TEST_ACCEPTING_PLUGIN, "good.so");
  const std::string fifo = ext() + "waits.so";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink(fifo, ext() + "link.so");
  // Loading a FIFO blocks until a writer comes: the watchdog plays that writer after a while, so
  // the fault shows as a failure instead of a hang.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 500 && !done; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    while (!done) {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(LoadPlugins(program_.Folder(), boxes_));
  const auto took = std::chrono::steady_clock::now() - started;
  done = true;
  watchdog.join();
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_EQ(LoadedPluginPaths(), (std::vector<std::string>{ext() + "good.so"}));
}

TEST_F(PluginLoaderTest, ALongLibraryPathIsCutTo1024Bytes) {
  std::string name = std::string(200, 'n') + ".so";
  // Only files directly in "ext" count, so the long path comes from the program folder itself.
  TempDir base;
  std::string program = base.Folder();
  for (int i = 0; i < 4; ++i) program += std::string(200, 'p') + "/";
  fs::create_directories(program + "ext");
  fixtures::WriteTextFile(program + "ext/" + name, "not a library");
  EXPECT_TRUE(LoadPlugins(program, boxes_));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  std::string full = "AXO could not load the following library:\n\n" + program + "ext/" + name;
  ASSERT_GT(full.size(), 1024u);
  EXPECT_EQ(boxes_.boxes[0].text, full.substr(0, 1024));
}

TEST_F(PluginLoaderTest, LookupsReachTheLoadedPluginAndItsHostFunctions) {
  Add(AXO_TEST_ACCEPTING_PLUGIN, "good.so");
  HostSettings settings;
  settings.audio_device_samplerate = 48000;
  SetHostSettings(settings);
  ASSERT_TRUE(LoadPlugins(program_.Folder(), boxes_));

  std::unique_ptr<MediaSource> source(CreateSourceForFile("/music/song.rec"));
  ASSERT_NE(source, nullptr);
  EXPECT_STREQ(source->GetFilePath(), "/music/song.rec");
  EXPECT_EQ(source->GetSampleRate(), 48000);  // read through GetFunc inside the plug-in
  EXPECT_EQ(CreateSourceForFile("/music/song.mp3"), nullptr);

  std::unique_ptr<TagReader> tags(CreateTagReaderForFile("/music/song.rec"));
  ASSERT_NE(tags, nullptr);
  EXPECT_STREQ(tags->GetFilePath(), "/music/song.rec");
  EXPECT_EQ(CreateTagReaderForFile("/music/song.flac"), nullptr);

  std::unique_ptr<AudioStreamer> streamer(CreateAudioStreamer());
  EXPECT_NE(streamer, nullptr);
  std::unique_ptr<PitchShifter> shifter(CreatePitchShifter());
  EXPECT_NE(shifter, nullptr);
}

TEST_F(PluginLoaderTest, UnloadingEmptiesEveryTable) {
  Add(AXO_TEST_ACCEPTING_PLUGIN, "good.so");
  ASSERT_TRUE(LoadPlugins(program_.Folder(), boxes_));
  UnloadPlugins();
  EXPECT_EQ(RegistrationCount(), 0u);
  EXPECT_EQ(CreateAudioStreamer(), nullptr);
  EXPECT_TRUE(LoadedPluginPaths().empty());
  EXPECT_EQ(GetHostFunction("AXO_GetAudioSystem"), nullptr);
  // Loading again works from a clean state: the entry runs a second time.
  ASSERT_TRUE(LoadPlugins(program_.Folder(), boxes_));
  EXPECT_EQ(EntryCalls(), "good.so\ngood.so\n");
  EXPECT_EQ(RegistrationCount(), 4u);
}

}  // namespace
}  // namespace axo
