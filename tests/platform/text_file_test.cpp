#include "platform/text_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "tests/fixtures/file_size_limit.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/support/fsync_log.h"

namespace axo {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadTextFile;
using fixtures::TempDir;
using fixtures::WriteTextFile;

size_t EntryCount(const std::string& folder) {
  return static_cast<size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(TextFileTest, ReadWholeFileReadsEveryByteOrReportsFailure) {
  TempDir folder;
  std::string big(200000, 'x');
  big[123456] = '\0';
  WriteTextFile(folder.File("big"), big);
  std::string contents = "stale";
  EXPECT_TRUE(ReadWholeFile(folder.File("big"), &contents));
  EXPECT_EQ(contents, big);
  EXPECT_FALSE(ReadWholeFile(folder.File("missing"), &contents));
  EXPECT_TRUE(contents.empty());
}

TEST(TextFileTest, ReadWholeFileRefusesMoreThanTheLimit) {
  TempDir folder;
  const std::string text(200000, 'x');
  WriteTextFile(folder.File("file"), text);
  std::string contents;
  EXPECT_TRUE(ReadWholeFile(folder.File("file"), &contents, nullptr, text.size()));
  EXPECT_EQ(contents, text);
  bool missing = true;
  EXPECT_FALSE(ReadWholeFile(folder.File("file"), &contents, &missing, text.size() - 1));
  EXPECT_TRUE(contents.empty());
  EXPECT_FALSE(missing);
  // A file stated as empty that has more to read: the limit holds while reading too.
  ASSERT_TRUE(ReadWholeFile("/proc/self/status", &contents));
  ASSERT_GT(contents.size(), 10u);
  EXPECT_FALSE(ReadWholeFile("/proc/self/status", &contents, nullptr, 10));
  EXPECT_TRUE(contents.empty());
}

TEST(TextFileTest, AFailedReadTellsAMissingFileFromAnUnreadableOne) {
  TempDir folder;
  WriteTextFile(folder.File("file"), "x");
  fs::create_directory(folder.File("dir"));
  ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", folder.File("zero"));
  struct Case {
    std::string path;
    bool missing;
  };
  const Case cases[] = {
      {folder.File("none"), true},
      {folder.File("file/below"), true},  // a file where a folder would be
      {folder.File("dir"), false},        // opens, reading fails
      {"/proc/self/mem", false},          // opens, reading at offset 0 fails
      {folder.File("fifo"), false},       // no writer ever comes: must not wait for one
      {folder.File("zero"), false},       // endless: must not read until memory runs out
  };
  for (const Case& c : cases) {
    std::string contents;
    bool missing = !c.missing;
    EXPECT_FALSE(ReadWholeFile(c.path, &contents, &missing)) << c.path;
    EXPECT_EQ(missing, c.missing) << c.path;
  }
  bool missing = true;
  std::string contents;
  EXPECT_TRUE(ReadWholeFile(folder.File("file"), &contents, &missing));
  EXPECT_FALSE(missing);
}

TEST(TextFileTest, UnreadableReasonSaysWhyAFileDoesNotOpen) {
  TempDir folder;
  WriteTextFile(folder.File("file"), "x");
  fs::create_directory(folder.File("dir"));
  ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {folder.File("file"), ""},
      {folder.File("none"), "No such file or directory"},
      {folder.File("file/below"), "Not a directory"},
      {folder.File("dir"), "Is a directory"},
      {folder.File("fifo"), "not a regular file"},  // asked without waiting for a writer
      {"/dev/zero", "not a regular file"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnreadableReason(c.path), c.reason) << c.path;
}

TEST(TextFileTest, ReplaceFileAtomicallyLeavesOnlyTheNewFileBehind) {
  TempDir folder;
  WriteTextFile(folder.File("a.ini"), "old contents that are longer than the new ones\n");
  EXPECT_TRUE(ReplaceFileAtomically(folder.File("a.ini"), "new\n"));
  EXPECT_EQ(ReadTextFile(folder.File("a.ini")), "new\n");
  EXPECT_EQ(EntryCount(folder.Folder()), 1u);  // no temporary file left over
}

TEST(TextFileTest, AReplaceThatCannotRenameKeepsWhatWasThereAndCleansUp) {
  TempDir folder;
  fs::create_directory(folder.File("a.ini"));  // rename() cannot put a file over a directory
  EXPECT_FALSE(ReplaceFileAtomically(folder.File("a.ini"), "new\n"));
  EXPECT_TRUE(fs::is_directory(folder.File("a.ini")));
  EXPECT_EQ(EntryCount(folder.Folder()), 1u);
}

TEST(TextFileTest, ReplacingThroughAMissingFolderFailsWithoutLeavingAnything) {
  TempDir folder;
  EXPECT_FALSE(ReplaceFileAtomically(folder.File("no/such/a.ini"), "x"));
  EXPECT_EQ(EntryCount(folder.Folder()), 0u);
}

TEST(TextFileTest, AReplaceReportsWhyItFailed) {
  TempDir folder;
  int error = 0;
  EXPECT_FALSE(ReplaceFileAtomically(folder.File("no/such/a.ini"), "x", &error));
  EXPECT_EQ(error, ENOENT);
  fs::create_directory(folder.File("a.ini"));
  EXPECT_FALSE(ReplaceFileAtomically(folder.File("a.ini"), "new\n", &error));
  EXPECT_EQ(error, EISDIR);
}

// A disk that fills up half-way through the write: the old file stays whole, nothing is left over.
TEST(TextFileTest, AReplaceThatRunsOutOfSpaceKeepsTheOldBytes) {
  TempDir folder;
  const std::string old_text = "old\n";
  WriteTextFile(folder.File("a.ini"), old_text);
  int error = 0;
  bool replaced = false;
  {
    fixtures::FileSizeLimit full_disk(4096);
    ASSERT_TRUE(full_disk.active());
    replaced = ReplaceFileAtomically(folder.File("a.ini"), std::string(100000, 'n'), &error);
  }
  EXPECT_FALSE(replaced);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(ReadTextFile(folder.File("a.ini")), old_text);
  EXPECT_EQ(EntryCount(folder.Folder()), 1u);
}

TEST(TextFileTest, AReplacedFileKeepsItsPermissions) {
  TempDir folder;
  WriteTextFile(folder.File("private.txt"), "old\n");
  fs::permissions(folder.File("private.txt"), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(ReplaceFileAtomically(folder.File("private.txt"), "new\n"));
  EXPECT_EQ(fs::status(folder.File("private.txt")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(TextFileTest, AReplaceThroughASymbolicLinkKeepsTheLink) {
  TempDir folder;
  fs::create_directory(folder.File("dotfiles"));
  WriteTextFile(folder.File("dotfiles/preferences.txt"), "old\n");
  fs::create_symlink("dotfiles/preferences.txt", folder.File("preferences.txt"));
  ASSERT_TRUE(ReplaceFileAtomically(folder.File("preferences.txt"), "new\n"));
  EXPECT_TRUE(fs::is_symlink(folder.File("preferences.txt")));
  EXPECT_EQ(ReadTextFile(folder.File("dotfiles/preferences.txt")), "new\n");
  EXPECT_EQ(EntryCount(folder.File("dotfiles")), 1u);
}

// Links to links, relative and absolute, and a link whose file is not there yet: each gives the
// file finally named, so that writing there keeps every link.
TEST(TextFileTest, LinkTargetFollowsEveryLinkToTheFileNamed) {
  TempDir folder;
  fs::create_directory(folder.File("real"));
  WriteTextFile(folder.File("real/file.txt"), "x");
  fs::create_symlink("real/file.txt", folder.File("one"));
  fs::create_symlink(folder.File("one"), folder.File("two"));
  fs::create_symlink("real/not-yet.txt", folder.File("dangling"));
  fs::create_symlink("loop-b", folder.File("loop-a"));
  fs::create_symlink("loop-a", folder.File("loop-b"));
  EXPECT_EQ(fs::canonical(LinkTarget(folder.File("two"))),
            fs::canonical(folder.File("real/file.txt")));
  EXPECT_EQ(LinkTarget(folder.File("dangling")), folder.File("real/not-yet.txt"));
  EXPECT_EQ(LinkTarget(folder.File("real/file.txt")), folder.File("real/file.txt"));
  EXPECT_EQ(LinkTarget(folder.File("loop-a")), folder.File("loop-a"));
}

TEST(TextFileTest, CreateFileExclusiveNeverTouchesAnExistingFile) {
  TempDir folder;
  struct Case {
    const char* what;
    void (*make)(const std::string& path);
    CreateResult expected;
    bool keeps_old;
  };
  const Case cases[] = {
      {"missing", [](const std::string&) {}, CreateResult::kCreated, false},
      {"empty", [](const std::string& p) { WriteTextFile(p, ""); }, CreateResult::kAlreadyExists,
       true},
      {"unreadable",
       [](const std::string& p) {
         WriteTextFile(p, "secret");
         chmod(p.c_str(), 0);
       },
       CreateResult::kAlreadyExists, true},
      {"dangling link", [](const std::string& p) { fs::create_symlink(p + ".target", p); },
       CreateResult::kAlreadyExists, true},
  };
  int index = 0;
  for (const Case& c : cases) {
    std::string path = folder.File("file" + std::to_string(index++));
    c.make(path);
    std::error_code ignored;
    auto before = fs::symlink_status(path, ignored).type();
    EXPECT_EQ(CreateFileExclusive(path, "template\n"), c.expected) << c.what;
    if (c.keeps_old) {
      EXPECT_EQ(fs::symlink_status(path, ignored).type(), before) << c.what;
      EXPECT_FALSE(fs::exists(path + ".target")) << c.what;
    } else {
      EXPECT_EQ(ReadTextFile(path), "template\n") << c.what;
    }
    chmod(path.c_str(), 0644);
  }
  EXPECT_EQ(ReadTextFile(folder.File("file1")), "");
  EXPECT_EQ(ReadTextFile(folder.File("file2")), "secret");
}

// The very first start may be cut short at any moment: the name then holds the whole file or
// nothing, never an empty or a partial one that every later start would have to refuse.
TEST(TextFileTest, CreateFileExclusiveLeavesAWholeFileOrNoneWhenKilled) {
  TempDir folder;
  const std::string text(8 << 20, 'p');
  // How long one creation takes, so that the others are killed at moments inside it.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(CreateFileExclusive(folder.File("timed"), text), CreateResult::kCreated);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::mt19937 random(5);
  std::uniform_real_distribution<double> moment(0.0, 1.2);
  for (int round = 0; round < 12; ++round) {
    const std::string path = folder.File("preferences" + std::to_string(round) + ".txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CreateFileExclusive(path, text);
      _exit(0);
    }
    std::this_thread::sleep_for(took * moment(random));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::error_code error;
    if (fs::exists(path, error)) {
      EXPECT_EQ(fs::file_size(path), text.size()) << "round " << round;
    }
  }
}

// A rename or a link reaches the disk only with its folder: both writes sync the file, then the
// folder.
TEST(TextFileTest, WritesSyncTheFileThenItsFolder) {
  TempDir folder;
  const std::string where = fs::canonical(folder.path()).string();
  for (const bool create : {false, true}) {
    const std::string path = folder.File(create ? "preferences.txt" : "axo.ini");
    axo::test::TakeSyncedPaths();
    ASSERT_TRUE(create ? CreateFileExclusive(path, "{}\n") == CreateResult::kCreated
                       : ReplaceFileAtomically(path, "[axo]\n"));
    const std::vector<std::string> synced = axo::test::TakeSyncedPaths();
    ASSERT_EQ(synced.size(), 2u) << path;
    EXPECT_EQ(synced[0].rfind(where + "/" + fs::path(path).filename().string() + ".tmp.", 0), 0u)
        << synced[0];
    EXPECT_EQ(synced[1], where);
  }
}

TEST(TextFileTest, CreateFileExclusiveReportsAFolderItCannotWriteTo) {
  TempDir folder;
  EXPECT_EQ(CreateFileExclusive(folder.File("missing/x"), "t"), CreateResult::kFailed);
}

}  // namespace
}  // namespace axo
