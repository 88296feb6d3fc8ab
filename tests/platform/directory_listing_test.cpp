#include "platform/directory_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

namespace fs = std::filesystem;

TEST(DirectoryListingTest, ListsNamesAndWhetherEachIsADirectory) {
  fixtures::TempDir folder;
  fixtures::WriteTextFile(folder.File("file.so"), "");
  fs::create_directory(folder.File("dir.so"));
  fs::create_directory_symlink(folder.File("dir.so"), folder.File("link-to-dir"));
  fs::create_symlink(folder.File("file.so"), folder.File("link-to-file"));
  fs::create_symlink(folder.File("gone"), folder.File("dangling"));

  std::vector<DirectoryEntry> entries = ListDirectory(folder.Folder());
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  std::vector<std::pair<std::string, bool>> seen;
  for (const DirectoryEntry& entry : entries) seen.emplace_back(entry.name, entry.is_directory);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"dangling", false},
                                                             {"dir.so", true},
                                                             {"file.so", false},
                                                             {"link-to-dir", true},
                                                             {"link-to-file", false}}));
}

TEST(DirectoryListingTest, AMissingFolderListsNothing) {
  fixtures::TempDir folder;
  EXPECT_TRUE(ListDirectory(folder.File("missing")).empty());
}

}  // namespace
}  // namespace axo
