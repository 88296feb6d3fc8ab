#include "platform/directory_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

namespace fs = std::filesystem;

TEST(DirectoryListingTest, ListsNamesAndTheKindOfEach) {
  fixtures::TempDir folder;
  fixtures::WriteTextFile(folder.File("file.so"), "");
  fs::create_directory(folder.File("dir.so"));
  fs::create_directory_symlink(folder.File("dir.so"), folder.File("link-to-dir"));
  fs::create_symlink(folder.File("file.so"), folder.File("link-to-file"));
  fs::create_symlink(folder.File("gone"), folder.File("dangling"));
  ASSERT_EQ(mkfifo(folder.File("fifo.so").c_str(), 0600), 0);
  fs::create_symlink(folder.File("fifo.so"), folder.File("link-to-fifo"));

  std::vector<DirectoryEntry> entries = ListDirectory(folder.Folder());
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  struct Seen {
    std::string name;
    bool is_directory;
    bool is_regular_file;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (const DirectoryEntry& entry : entries)
    seen.push_back({entry.name, entry.is_directory, entry.is_regular_file});
  EXPECT_EQ(seen, (std::vector<Seen>{{"dangling", false, false},
                                     {"dir.so", true, false},
                                     {"fifo.so", false, false},
                                     {"file.so", false, true},
                                     {"link-to-dir", true, false},
                                     {"link-to-fifo", false, false},
                                     {"link-to-file", false, true}}));
}

TEST(DirectoryListingTest, AMissingFolderListsNothingAndSaysWhy) {
  fixtures::TempDir folder;
  fixtures::WriteTextFile(folder.File("file"), "");
  EXPECT_TRUE(ListDirectory(folder.File("missing")).empty());
  EXPECT_EQ(UnlistableReason(folder.File("missing")), "No such file or directory");
  EXPECT_EQ(UnlistableReason(folder.File("file")), "Not a directory");
  EXPECT_EQ(UnlistableReason(folder.Folder()), "");
}

TEST(DirectoryListingTest, AStopEndsTheListing) {
  fixtures::TempDir folder;
  for (const char* name : {"a", "b", "c"}) fixtures::WriteTextFile(folder.File(name), "");
  const std::atomic<bool> stop{true};
  EXPECT_TRUE(ListDirectory(folder.Folder(), &stop).empty());
}

}  // namespace
}  // namespace axo
