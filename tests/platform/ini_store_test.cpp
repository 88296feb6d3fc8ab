#include "platform/ini_store.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

using fixtures::ReadTextFile;
using fixtures::TempDir;
using fixtures::WriteTextFile;

TEST(IniStoreTest, ValuesAreReadAsProfileIntegers) {
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"42", 42},
      {"-17", -17},
      {"  8  ", 8},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"--3", 0},
      {"+5", 0},
      {"3.9", 3},
      {"0x10", 0},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"-2147483648", INT_MIN},
      {"99999999999999999999999", INT_MAX},
      {"-99999999999999999999999", INT_MIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseProfileInt(c.text), c.expected) << '"' << c.text << '"';
}

TEST(IniStoreTest, MissingFileSectionOrKeyGivesTheDefault) {
  TempDir folder;
  IniStore missing(folder.File("none.ini"));
  EXPECT_EQ(missing.ReadInt("main_wnd_x", -7), -7);

  WriteTextFile(folder.File("a.ini"), "[other]\nmain_wnd_x=5\n[axo]\nmain_wnd_y=6\n");
  IniStore store(folder.File("a.ini"));
  EXPECT_EQ(store.ReadInt("main_wnd_x", -7), -7);  // only in another section
  EXPECT_EQ(store.ReadInt("main_wnd_y", -7), 6);
  EXPECT_EQ(store.ReadInt("main_wnd_w", 99), 99);
}

TEST(IniStoreTest, SectionsAndKeysMatchIgnoringCaseAndSpaces) {
  TempDir folder;
  WriteTextFile(folder.File("a.ini"),
                " [ AXO ] \r\n  Main_Wnd_X = -12 \r\n; main_wnd_y=3\r\nmain_wnd_y\r\n");
  IniStore store(folder.File("a.ini"));
  EXPECT_EQ(store.ReadInt("main_wnd_x", 0), -12);
  EXPECT_EQ(store.ReadInt("main_wnd_y", 77), 77);  // a comment and a line without "=" are no keys
}

TEST(IniStoreTest, WritingCreatesFileAndSectionAndReadsBack) {
  TempDir folder;
  IniStore store(folder.File("axo.ini"));
  store.WriteInt("main_wnd_x", 100);
  store.WriteInt("main_wnd_y", -20);
  store.WriteInt("main_wnd_x", 101);
  EXPECT_EQ(ReadTextFile(folder.File("axo.ini")), "[axo]\nmain_wnd_x=101\nmain_wnd_y=-20\n");
  EXPECT_EQ(IniStore(folder.File("axo.ini")).ReadInt("main_wnd_x", 0), 101);
}

TEST(IniStoreTest, RewritesKeepEveryLineTheStoreDoesNotOwn) {
  struct Case {
    const char* before;
    const char* key;
    int value;
    const char* after;
  };
  const Case cases[] = {
      {"; written by hand\n[axo]\nmain_wnd_x=1\nunknown=text\n\n[other]\nmain_wnd_x=9\n",
       "main_wnd_x", 2,
       "; written by hand\n[axo]\nmain_wnd_x=2\nunknown=text\n\n[other]\nmain_wnd_x=9\n"},
      // a new key goes after the section's last line, before the blank line and the next section
      {"[axo]\na=1\n\n[other]\nb=2\n", "main_wnd_h", 3,
       "[axo]\na=1\nmain_wnd_h=3\n\n[other]\nb=2\n"},
      {"[other]\nb=2", "k", 4, "[other]\nb=2\n[axo]\nk=4\n"},
      {"garbage line\n", "k", 5, "garbage line\n[axo]\nk=5\n"},
      {"[axo]\nk=1\n[AXO]\nk=2\n", "k", 6, "[axo]\nk=6\n[AXO]\nk=2\n"},  // the first section only
      {"[axo]\r\nk=1\r\nz=2\r\n", "k", 7, "[axo]\r\nk=7\r\nz=2\r\n"},
      {"; hand\r\n", "k", 8, "; hand\r\n[axo]\r\nk=8\r\n"},
  };
  for (const Case& c : cases) {
    TempDir folder;
    WriteTextFile(folder.File("axo.ini"), c.before);
    IniStore(folder.File("axo.ini")).WriteInt(c.key, c.value);
    EXPECT_EQ(ReadTextFile(folder.File("axo.ini")), c.after) << c.before;
  }
}

TEST(IniStoreTest, ARewriteReplacesTheFileInsteadOfWritingIntoIt) {
  TempDir folder;
  WriteTextFile(folder.File("axo.ini"), "[axo]\nk=1\n");
  // A hard link sees writes made into the file, but not a rename over it.
  std::filesystem::create_hard_link(folder.File("axo.ini"), folder.File("snapshot.ini"));
  IniStore(folder.File("axo.ini")).WriteInt("k", 2);
  EXPECT_EQ(ReadTextFile(folder.File("snapshot.ini")), "[axo]\nk=1\n");
  EXPECT_EQ(ReadTextFile(folder.File("axo.ini")), "[axo]\nk=2\n");
}

TEST(IniStoreTest, AFileThatExistsButCannotBeReadIsNeverRewritten) {
  TempDir folder;
  // Opens, but every read fails: its lines are unknown, so a rewrite would lose them.
  std::filesystem::create_symlink("/proc/self/mem", folder.File("axo.ini"));
  IniStore store(folder.File("axo.ini"));
  EXPECT_EQ(store.ReadInt("k", 7), 7);
  store.WriteInt("k", 1);
  {
    IniStore::Batch batch(store);
    store.WriteInt("j", 2);
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("axo.ini")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(IniStoreTest, ABatchWritesOnceWhenTheOutermostBatchEnds) {
  TempDir folder;
  IniStore store(folder.File("axo.ini"));
  {
    IniStore::Batch batch(store);
    store.WriteInt("a", 1);
    {
      IniStore::Batch inner(store);
      store.WriteInt("b", 2);
    }
    EXPECT_FALSE(std::filesystem::exists(folder.File("axo.ini")));
    EXPECT_EQ(store.ReadInt("b", 0), 2);  // pending writes are visible to reads
  }
  EXPECT_EQ(ReadTextFile(folder.File("axo.ini")), "[axo]\na=1\nb=2\n");
}

TEST(IniStoreTest, ReadsFollowChangesMadeByOthers) {
  TempDir folder;
  IniStore store(folder.File("axo.ini"));
  store.WriteInt("k", 1);
  WriteTextFile(folder.File("axo.ini"), "[axo]\nk=5\n");
  EXPECT_EQ(store.ReadInt("k", 0), 5);
  store.WriteInt("j", 2);
  EXPECT_EQ(ReadTextFile(folder.File("axo.ini")), "[axo]\nk=5\nj=2\n");
}

}  // namespace
}  // namespace axo
