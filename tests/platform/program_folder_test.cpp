#include "platform/program_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace axo {
namespace {

TEST(ProgramFolderTest, IsTheFolderOfTheRunningTestBinary) {
  std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder + "platform_test"));
}

// A backslash is a character of a name on Linux, not a separator.
TEST(ProgramFolderTest, PathsSplitAtTheLastSlashOnly) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"/usr/bin/axo", "/usr/bin/", "axo"},
      {"C:\\AXO\\ext\\a.dll", "", "C:\\AXO\\ext\\a.dll"},
      {"/music/back\\slash.flac", "/music/", "back\\slash.flac"},
      {"/mixed\\sep/x.so", "/mixed\\sep/", "x.so"},
      {"plain", "", "plain"},
      {"/ends/", "/ends/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNameOfPath(c.path), c.name) << c.path;
  }
}

}  // namespace
}  // namespace axo
