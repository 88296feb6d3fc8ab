// The update against a whole scan on a tree that changes between them: after each change, an
// update of the library gives the rows a whole scan of the changed tree gives, and reads only
// the files that are new or changed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "library/column_table.h"
#include "library/library_query.h"
#include "library/library_scanner.h"
#include "platform/program_folder.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/plugin_host/fixed_source.h"
#include "tests/support/fixed_tag_reader.h"

namespace axo::library {
namespace {

namespace fs = std::filesystem;

// Readers whose title is what the file holds, so that a changed file gives a changed row; a file
// holding "untagged" has no reader, as an MP3 without tags has none.
ScanServices ContentServices() {
  ScanServices services;
  services.create_tag_reader = [](const char* path) -> TagReader* {
    const std::string text = fixtures::ReadTextFile(path);
    if (text == "untagged") return nullptr;
    const std::string name(FileNameOfPath(path));
    return new testing::FixedTagReader({"FLAC", text, "artist", name, path, ".flac"});
  };
  services.create_source = [](const char* path) -> MediaSource* {
    return new testing::FixedSource("FLAC", path, 44100);
  };
  return services;
}

struct Change {
  const char* name;
  std::function<void(const std::string& music)> apply;
  size_t files_read;  // by the update that follows
  bool root_twice = false;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

void SetModificationTime(const std::string& path, timespec when) {
  const timespec times[2] = {when, when};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec ModificationTime(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mtim;
}

const Change kChanges[] = {
    {"nothing", [](const std::string&) {}, 0},
    {"a file added",
     [](const std::string& m) { fixtures::WriteTextFile(m + "/sub/new.flac", "New"); }, 1},
    {"a file removed", [](const std::string& m) { fs::remove(m + "/b.mp3"); }, 0},
    {"a file replaced by one of the same size and time",
     [](const std::string& m) {
       const timespec before = ModificationTime(m + "/a.flac");
       fixtures::WriteTextFile(m + "/a.flac", "Z");
       SetModificationTime(m + "/a.flac", before);
     },
     1},
    {"a file touched",
     [](const std::string& m) {
       SetModificationTime(m + "/a.flac", timespec{12345, 6});
     },
     1},
    {"a file renamed", [](const std::string& m) { fs::rename(m + "/a.flac", m + "/z.flac"); }, 1},
    {"a folder renamed", [](const std::string& m) { fs::rename(m + "/sub", m + "/moved"); }, 2},
    {"a file that loses its tags",
     [](const std::string& m) { fixtures::WriteTextFile(m + "/b.mp3", "untagged"); }, 1},
    {"a file that gains its tags",
     [](const std::string& m) { fixtures::WriteTextFile(m + "/untagged.mp3", "Tagged now"); }, 1},
    {"a root listed twice", [](const std::string&) {}, 0, true},
    {"a file added under a root listed twice",
     [](const std::string& m) { fixtures::WriteTextFile(m + "/sub/new.flac", "New"); }, 1, true},
};

class LibraryUpdateTest : public ::testing::TestWithParam<Change> {
 protected:
  void SetUp() override {
    fs::create_directories(music_ + "/sub/deep");
    fixtures::WriteTextFile(music_ + "/a.flac", "A");
    fixtures::WriteTextFile(music_ + "/b.mp3", "B");
    fixtures::WriteTextFile(music_ + "/untagged.mp3", "untagged");
    fixtures::WriteTextFile(music_ + "/notes.txt", "not music");
    fixtures::WriteTextFile(music_ + "/sub/c.flac", "C");
    fixtures::WriteTextFile(music_ + "/sub/deep/d.mp3", "D");
  }

  // One pass into `db`; the counts of an update.
  UpdateCounts Pass(const std::string& db, PassKind kind, std::vector<std::string> roots) {
    LibraryScannerSettings settings;
    settings.db_path = db;
    settings.pass.roots = std::move(roots);
    settings.pass.extensions = {".flac", ".mp3"};
    settings.pass.workers = 3;
    LibraryScanner scanner(settings, ContentServices());
    EXPECT_TRUE(scanner.Open(kind));
    scanner.RequestScan();
    while (scanner.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    scanner.Stop();
    EXPECT_EQ(scanner.Progress().status, "Done");
    return scanner.last_update();
  }

  // Every row as one text, sorted: the table as a set of rows with their counts.
  static std::vector<std::string> Rows(const std::string& db) {
    LibraryQuery query(db, -1);
    EXPECT_TRUE(query.Open());
    std::vector<std::string> rows;
    if (query.QueryAll()) {
      query.ReadRows([&](size_t, const LibraryRow& row) {
        std::string text;
        for (int c = 0; c < kListColumnCount; ++c) {
          if (kLibraryColumns[c].in_table()) text += CellText(row, ListColumn(c), 0) + "|";
        }
        rows.push_back(text);
      });
    }
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  fixtures::TempDir dir_;
  const std::string music_ = dir_.File("music");
};

TEST_P(LibraryUpdateTest, GivesTheRowsOfAWholeScanReadingOnlyWhatChanged) {
  const Change& change = GetParam();
  const std::string updated = dir_.File("updated.db");
  const std::string scanned_then_updated = dir_.File("scanned.db");
  const std::vector<std::string> before = {music_};
  Pass(updated, PassKind::kUpdate, before);
  Pass(scanned_then_updated, PassKind::kScan, before);

  change.apply(music_);
  std::vector<std::string> after = before;
  if (change.root_twice) after.push_back(music_ + "/");
  const UpdateCounts counts = Pass(updated, PassKind::kUpdate, after);
  // A whole scan stamps what it reads as an update does.
  const UpdateCounts counts_after_scan = Pass(scanned_then_updated, PassKind::kUpdate, after);
  const std::string scanned = dir_.File("whole.db");
  Pass(scanned, PassKind::kScan, after);

  const std::vector<std::string> expected = Rows(scanned);
  EXPECT_EQ(Rows(updated), expected);
  EXPECT_EQ(Rows(scanned_then_updated), expected);
  EXPECT_TRUE(counts.committed);
  EXPECT_EQ(counts.files_read, change.files_read);
  EXPECT_EQ(counts_after_scan.files_read, change.files_read);
  EXPECT_EQ(counts.rows, expected.size());
}

INSTANTIATE_TEST_SUITE_P(Changes, LibraryUpdateTest, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& info) {
                           std::string name = info.param.name;
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !std::isalnum(c); },
                               '_');
                           return name;
                         });

// A cancelled update leaves the table as it was.
TEST(LibraryUpdateCancel, LeavesTheTableAsItWas) {
  fixtures::TempDir dir;
  fs::create_directories(dir.File("music"));
  for (int i = 0; i < 50; ++i)
    fixtures::WriteTextFile(dir.File("music/" + std::to_string(i) + ".flac"), "x");
  LibraryScannerSettings settings;
  settings.db_path = dir.File("axo.db");
  settings.pass.roots = {dir.File("music")};
  settings.pass.extensions = {".flac"};
  ScanServices services = ContentServices();
  std::atomic<int> made{0};
  const auto make_reader = services.create_tag_reader;
  services.create_tag_reader = [&](const char* path) {
    ++made;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return make_reader(path);
  };
  LibraryScanner scanner(settings, services);
  ASSERT_TRUE(scanner.Open(PassKind::kUpdate));
  scanner.RequestScan();
  while (made.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  scanner.RequestCancel();
  scanner.Stop();
  EXPECT_EQ(scanner.Progress().status, "Abort");
  EXPECT_FALSE(scanner.last_update().committed);
  LibraryQuery query(settings.db_path, -1);
  ASSERT_TRUE(query.Open());
  EXPECT_FALSE(query.QueryAll());
}

}  // namespace
}  // namespace axo::library
