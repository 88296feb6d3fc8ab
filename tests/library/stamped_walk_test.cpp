// The update's walk on several threads against the scan's walk on one: the same files under the
// same paths, whatever links lead to a folder twice, and each with the stamp stat() gives.
#include "library/stamped_walk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include "library/media_walk.h"
#include "tests/fixtures/fixture_files.h"

namespace axo::library {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kExtensions = {".flac", ".mp3"};

struct Found {
  FileStamp stamp;
  int64_t times_reached = 0;
  bool operator==(const Found&) const = default;
};

void PrintTo(const Found& found, std::ostream* out) {
  *out << "inode " << found.stamp.inode << " size " << found.stamp.size << " reached "
       << found.times_reached;
}

// What the one-thread walk visits under the roots, each file stated by its path.
std::map<std::string, Found> OneThreadWalk(const std::vector<std::string>& roots) {
  std::map<std::string, Found> found;
  for (const std::string& root : roots) {
    WalkMediaFiles(root, kExtensions, [&](const std::string& path) {
      const std::optional<FileStamp> stamp = StampOfFile(path);
      if (stamp) {
        found[path].stamp = *stamp;
        ++found[path].times_reached;
      }
      return true;
    });
  }
  return found;
}

std::map<std::string, Found> StampedWalk(const std::vector<std::string>& roots, unsigned threads) {
  const std::atomic<bool> cancel{false};
  const StampedFiles walked = WalkAndStampMediaFiles(roots, kExtensions, {threads, {}}, cancel);
  EXPECT_TRUE(
      std::is_sorted(walked.files.begin(), walked.files.end(),
                     [](const StampedFile& a, const StampedFile& b) { return a.path <= b.path; }))
      << "each path once, in order";
  std::map<std::string, Found> found;
  for (const StampedFile& file : walked.files)
    found[std::string(file.path)] = {file.stamp, file.times_reached};
  return found;
}

class StampedWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"root/.hidden", "root/sub/deeper", "root/names", "other/inner"})
      fs::create_directories(dir_.File(folder));
    for (const char* name :
         {"root/a.FLAC", "root/b.Mp3", "root/c.flac.bak", "root/noext", "root/.hidden/h.mp3",
          "root/sub/s.flac", "root/sub/deeper/d.mp3", "other/o.mp3", "other/inner/i.flac",
          // Names that order around a folder's own: "x.mp3", "x/..." and "x0.mp3".
          "root/names/x.mp3", "root/names/x0.mp3", "root/names/x-.mp3"}) {
      fixtures::WriteTextFile(dir_.File(name), name);
    }
    fs::create_directories(dir_.File("root/names/x/y"));
    fixtures::WriteTextFile(dir_.File("root/names/x/y/z.mp3"), "z");
    // Links: back to the root (a cycle), to a folder under it and to one outside it, several to
    // one folder (which of them enters it is the listing's order), to a file, to nothing.
    fs::create_directory_symlink(dir_.File("root"), dir_.File("root/sub/loop"));
    fs::create_directory_symlink(dir_.File("root/sub/deeper"), dir_.File("root/deeper-link"));
    for (const char* link : {"root/names/to-deeper", "root/.hidden/to-deeper", "root/z-deeper"})
      fs::create_directory_symlink(dir_.File("root/sub/deeper"), dir_.File(link));
    fs::create_directory_symlink(dir_.File("other"), dir_.File("root/other-link"));
    fs::create_directory_symlink(dir_.File("other"), dir_.File("root/folder-link.mp3"));
    fs::create_symlink(dir_.File("root/a.FLAC"), dir_.File("root/sub/linked.flac"));
    fs::create_symlink(dir_.File("gone.mp3"), dir_.File("root/broken.mp3"));
    ASSERT_EQ(mkfifo(dir_.File("root/pipe.mp3").c_str(), 0600), 0);
  }

  fixtures::TempDir dir_;
};

TEST_F(StampedWalkTest, FindsWhatTheOneThreadWalkFindsWithTheStampsStatGives) {
  const std::string root = dir_.File("root");
  const std::string other = dir_.File("other");
  const std::vector<std::vector<std::string>> root_lists = {
      {root},
      {root + "/"},
      {root, root},           // a root listed twice: its files twice
      {other, root},          // a root also reached through a link under another
      {root + "/sub", root},  // a root under another
      {dir_.File("missing"), other},
      {""},
      {},
  };
  for (const std::vector<std::string>& roots : root_lists) {
    const std::map<std::string, Found> expected = OneThreadWalk(roots);
    for (const unsigned threads : {1u, 4u}) {
      EXPECT_EQ(StampedWalk(roots, threads), expected)
          << roots.size() << " roots from " << (roots.empty() ? "" : roots[0]) << ", " << threads
          << " threads";
    }
  }
  EXPECT_EQ(StampedWalk({root}, 4).count(root + "/names/x/y/z.mp3"), 1u);
}

TEST_F(StampedWalkTest, ACancelledWalkFindsNothingMore) {
  const std::atomic<bool> cancel{true};
  EXPECT_TRUE(
      WalkAndStampMediaFiles({dir_.File("root")}, kExtensions, {4, {}}, cancel).files.empty());
}

}  // namespace
}  // namespace axo::library
