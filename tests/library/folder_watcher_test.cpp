// The watcher with a real inotify on a temporary tree, and the library it keeps up to date.
#include "library/folder_watcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "library/media_library.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/library/library_fixtures.h"

namespace axo::library {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Whether `changed` turns true within `limit`.
bool Within(std::chrono::milliseconds limit, const std::function<bool()>& changed) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (changed()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return changed();
}

class FolderWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(music_ + "/sub");
    fixtures::WriteTextFile(music_ + "/a.flac", "A");
    watcher_.emplace(FolderWatchSettings{{music_ + "/"}, {".flac", ".mp3"}, 150, 30'000});
    EXPECT_TRUE(watcher_->Start().empty());
  }

  bool Signalled() {
    return Within(2s, [&] { return watcher_->TakeChanged(); });
  }
  bool Quiet(std::chrono::milliseconds time) {
    return !Within(time, [&] { return watcher_->TakeChanged(); });
  }

  fixtures::TempDir dir_;
  const std::string music_ = dir_.File("music");
  std::optional<FolderWatcher> watcher_;
};

struct TreeChange {
  const char* name;
  std::function<void(const std::string& music)> apply;
};

TEST_F(FolderWatcherTest, SignalsEachSettledChangeOnce) {
  const TreeChange changes[] = {
      {"added", [](const std::string& m) { fixtures::WriteTextFile(m + "/b.mp3", "B"); }},
      {"removed", [](const std::string& m) { fs::remove(m + "/a.flac"); }},
      {"renamed", [](const std::string& m) { fs::rename(m + "/b.mp3", m + "/c.mp3"); }},
      {"moved in",
       [&](const std::string& m) {
         fixtures::WriteTextFile(dir_.File("d.flac"), "D");
         fs::rename(dir_.File("d.flac"), m + "/sub/d.flac");
       }},
      {"a new folder, then a file in it",
       [](const std::string& m) {
         fs::create_directory(m + "/new");
         std::this_thread::sleep_for(20ms);
         fixtures::WriteTextFile(m + "/new/e.flac", "E");
       }},
      {"a folder renamed", [](const std::string& m) { fs::rename(m + "/new", m + "/old"); }},
      {"a file in the renamed folder",
       [](const std::string& m) { fixtures::WriteTextFile(m + "/old/f.flac", "F"); }},
  };
  for (const TreeChange& change : changes) {
    change.apply(music_);
    EXPECT_TRUE(Signalled()) << change.name;
    EXPECT_TRUE(Quiet(300ms)) << change.name << ": one signal for one batch";
  }
  fixtures::WriteTextFile(music_ + "/notes.txt", "not music");
  EXPECT_TRUE(Quiet(400ms)) << "a file of another extension";
}

TEST_F(FolderWatcherTest, ACopyInProgressSignalsOnceClosed) {
  const int fd = open((music_ + "/copy.flac").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "part", 4), 4);
  EXPECT_TRUE(Quiet(600ms)) << "still open for writing after the quiet time";
  ASSERT_EQ(write(fd, "rest", 4), 4);
  close(fd);
  EXPECT_TRUE(Signalled());
}

TEST(FolderWatcherRoots, ARootThatCannotBeWatchedIsNamed) {
  fixtures::TempDir dir;
  FolderWatcher watcher({{dir.path(), dir.File("missing")}, {".flac"}});
  EXPECT_EQ(watcher.Start(), (std::vector<std::string>{dir.File("missing")}));
}

// The player's part: a watched library takes a new file and loses a removed one within 2 s.
TEST(WatchedLibrary, UpdatesWithinTwoSeconds) {
  fixtures::TempDir dir;
  fs::create_directories(dir.File("music"));
  fixtures::WriteTextFile(dir.File("music/a.flac"), "A");
  MediaLibrarySettings settings;
  settings.scanner.db_path = dir.File("axo.db");
  settings.scanner.pass.roots = {dir.File("music")};
  settings.scanner.pass.extensions = {".flac"};
  settings.query_limit = -1;
  settings.watch = true;
  testing::FakeScanPlugins plugins;
  MediaLibrary library(settings, plugins.Services());
  ASSERT_TRUE(library.query().Open());
  EXPECT_TRUE(library.StartWatching().empty());
  auto titles = [&] {
    std::vector<std::string> titles;
    if (library.query().QueryAll()) {
      library.query().ReadRows(
          [&](size_t, const LibraryRow& row) { titles.push_back(row.text("title")); });
    }
    std::sort(titles.begin(), titles.end());
    return titles;
  };
  auto polled_until = [&](const std::vector<std::string>& expected) {
    return Within(2s, [&] { return library.Poll() && titles() == expected; });
  };
  fixtures::WriteTextFile(dir.File("music/b.flac"), "B");
  EXPECT_TRUE(polled_until({"a.flac", "b.flac"}));
  fs::remove(dir.File("music/a.flac"));
  EXPECT_TRUE(polled_until({"b.flac"}));
}

}  // namespace
}  // namespace axo::library
