#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/platform/temp_folder.h"

namespace axo {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

size_t EntryCount(const std::string& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(TextFileTest, ReadWholeFileReadsEveryByteOrReportsFailure) {
  TempFolder folder;
  std::string big(200000, 'x');
  big[123456] = '\0';
  WriteFile(folder / "big", big);
  std::string contents = "stale";
  EXPECT_TRUE(ReadWholeFile(folder / "big", &contents));
  EXPECT_EQ(contents, big);
  EXPECT_FALSE(ReadWholeFile(folder / "missing", &contents));
  EXPECT_TRUE(contents.empty());
}

TEST(TextFileTest, ReplaceFileAtomicallyLeavesOnlyTheNewFileBehind) {
  TempFolder folder;
  WriteFile(folder / "a.ini", "old contents that are longer than the new ones\n");
  EXPECT_TRUE(ReplaceFileAtomically(folder / "a.ini", "new\n"));
  EXPECT_EQ(ReadFile(folder / "a.ini"), "new\n");
  EXPECT_EQ(EntryCount(folder.path()), 1u);  // no temporary file left over
}

TEST(TextFileTest, AReplaceThatCannotRenameKeepsWhatWasThereAndCleansUp) {
  TempFolder folder;
  fs::create_directory(folder / "a.ini");  // rename() cannot put a file over a directory
  EXPECT_FALSE(ReplaceFileAtomically(folder / "a.ini", "new\n"));
  EXPECT_TRUE(fs::is_directory(folder / "a.ini"));
  EXPECT_EQ(EntryCount(folder.path()), 1u);
}

TEST(TextFileTest, ReplacingThroughAMissingFolderFailsWithoutLeavingAnything) {
  TempFolder folder;
  EXPECT_FALSE(ReplaceFileAtomically(folder / "no/such/a.ini", "x"));
  EXPECT_EQ(EntryCount(folder.path()), 0u);
}

TEST(TextFileTest, CreateFileExclusiveNeverTouchesAnExistingFile) {
  TempFolder folder;
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    CreateResult expected;
    bool keeps_old;
  };
  const Case cases[] = {
      {"missing", [](const std::string&) {}, CreateResult::kCreated, false},
      {"empty", [](const std::string& p) { WriteFile(p, ""); }, CreateResult::kAlreadyExists, true},
      {"unreadable",
       [](const std::string& p) {
         WriteFile(p, "secret");
         chmod(p.c_str(), 0);
       },
       CreateResult::kAlreadyExists, true},
      {"dangling link",
       [](const std::string& p) { fs::create_symlink(p + ".target", p); },
       CreateResult::kAlreadyExists, true},
  };
  int index = 0;
  for (const Case& c : cases) {
    std::string path = folder / ("file" + std::to_string(index++));
    c.make(path);
    std::error_code ignored;
    auto before = fs::symlink_status(path, ignored).type();
    EXPECT_EQ(CreateFileExclusive(path, "template\n"), c.expected) << c.what;
    if (c.keeps_old) {
      EXPECT_EQ(fs::symlink_status(path, ignored).type(), before) << c.what;
      EXPECT_FALSE(fs::exists(path + ".target")) << c.what;
    } else {
      EXPECT_EQ(ReadFile(path), "template\n") << c.what;
    }
    chmod(path.c_str(), 0644);
  }
  EXPECT_EQ(ReadFile(folder / "file1"), "");
  EXPECT_EQ(ReadFile(folder / "file2"), "secret");
}

TEST(TextFileTest, CreateFileExclusiveReportsAFolderItCannotWriteTo) {
  TempFolder folder;
  EXPECT_EQ(CreateFileExclusive(folder / "missing/x", "t"), CreateResult::kFailed);
}

}  // namespace
}  // namespace axo
