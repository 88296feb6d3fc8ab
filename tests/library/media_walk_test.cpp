#include "library/media_walk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/fixtures/fixture_files.h"

namespace axo::library {
namespace {

const std::vector<std::string> kExtensions = {".flac", ".mp3"};

TEST(MediaWalkTest, ExtensionsMatchIgnoringCaseOnlyAfterTheLastDot) {
  struct Case {
    const char* path;
    const char* extension;
    bool listed;
  };
  const Case cases[] = {
      {"/m/a.flac", ".flac", true},     {"/m/a.FLAC", ".FLAC", true},
      {"/m/a.Mp3", ".Mp3", true},       {"/m/a.flac.bak", ".bak", false},
      {"/m/noext", "", false},          {"/m.dir/noext", "", false},
      {"C:\\m.x\\a.mp3", ".mp3", true}, {"/m/.mp3", ".mp3", true},
      {"/m/a.mp", ".mp", false},        {"/m/a.", ".", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtensionOfPath(c.path), c.extension) << c.path;
    EXPECT_EQ(HasListedExtension(c.path, kExtensions), c.listed) << c.path;
  }
}

class MediaWalkTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(dir_.File("root/.hidden"));
    fs::create_directories(dir_.File("root/sub/deeper"));
    for (const char* name : {"root/a.FLAC", "root/b.Mp3", "root/c.flac.bak", "root/noext",
                             "root/.hidden/h.mp3", "root/sub/s.flac", "root/sub/deeper/d.mp3"}) {
      fixtures::WriteTextFile(dir_.File(name), "x");
    }
    // A link back to the root: followed once at most, so the walk ends.
    fs::create_directory_symlink(dir_.File("root"), dir_.File("root/sub/loop"));
  }

  std::vector<std::string> Walk(const std::string& root) {
    std::vector<std::string> paths;
    WalkMediaFiles(root, kExtensions, [&](const std::string& path) {
      paths.push_back(path);
      return true;
    });
    return paths;
  }

  fixtures::TempDir dir_;
};

TEST_F(MediaWalkTreeTest, FindsEveryListedFileOnceDotFoldersIncludedAndEndsAtACycle) {
  std::vector<std::string> found = Walk(dir_.File("root"));
  std::sort(found.begin(), found.end());
  const std::string root = dir_.File("root");
  EXPECT_EQ(found,
            (std::vector<std::string>{root + "/.hidden/h.mp3", root + "/a.FLAC", root + "/b.Mp3",
                                      root + "/sub/deeper/d.mp3", root + "/sub/s.flac"}));
}

TEST_F(MediaWalkTreeTest, OneTrailingSeparatorOfTheRootIsDropped) {
  EXPECT_EQ(Walk(dir_.File("root") + "/"), Walk(dir_.File("root")));
  // A backslash is part of the folder's name: another folder, and it does not exist.
  EXPECT_TRUE(Walk(dir_.File("root") + "\\").empty());
  EXPECT_TRUE(Walk(dir_.File("missing")).empty());
  EXPECT_TRUE(Walk("").empty());
}

TEST_F(MediaWalkTreeTest, AFalseAnswerEndsTheWalk) {
  int visits = 0;
  WalkMediaFiles(dir_.File("root"), kExtensions, [&](const std::string&) { return ++visits < 2; });
  EXPECT_EQ(visits, 2);
}

// The cancel is looked at per folder entered and per entry listed, whatever the visits answer.
TEST_F(MediaWalkTreeTest, ACancelEndsTheWalkAtTheNextFolderOrEntry) {
  std::atomic<bool> cancel{false};
  int folders = 0;
  int visits_after_cancel = 0;
  WalkControl control;
  control.cancel = &cancel;
  control.folder_entered = [&] {
    if (++folders == 2) cancel = true;
  };
  WalkMediaFiles(
      dir_.File("root"), kExtensions,
      [&](const std::string&) {
        visits_after_cancel += cancel ? 1 : 0;
        return true;
      },
      control);
  EXPECT_EQ(folders, 2);
  EXPECT_EQ(visits_after_cancel, 0);

  cancel = false;
  int visits = 0;
  WalkMediaFiles(
      dir_.File("root"), kExtensions,
      [&](const std::string&) {
        cancel = true;
        return ++visits > 0;
      },
      WalkControl{&cancel, {}});
  EXPECT_EQ(visits, 1);
}

}  // namespace
}  // namespace axo::library
