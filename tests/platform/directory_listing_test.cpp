#include "platform/directory_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/platform/temp_folder.h"

namespace axo {
namespace {

namespace fs = std::filesystem;

TEST(DirectoryListingTest, ListsNamesAndWhetherEachIsADirectory) {
  testing::TempFolder folder;
  testing::WriteFile(folder / "file.so", "");
  fs::create_directory(folder / "dir.so");
  fs::create_directory_symlink(folder / "dir.so", folder / "link-to-dir");
  fs::create_symlink(folder / "file.so", folder / "link-to-file");
  fs::create_symlink(folder / "gone", folder / "dangling");

  std::vector<DirectoryEntry> entries = ListDirectory(folder.path());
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
  testing::TempFolder folder;
  EXPECT_TRUE(ListDirectory(folder / "missing").empty());
}

}  // namespace
}  // namespace axo
