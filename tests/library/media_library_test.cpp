// The scanner's thread and the media library's scan, cancel and finish, with readers of our own
// that answer for any file (slowly, where a test needs a scan that is still running).
#include "library/media_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "library/debug_trace.h"
#include "library/file_stamps.h"
#include "library/library_sql.h"
#include "library/scan_pass.h"
#include "library/update_pass.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/library/library_fixtures.h"

namespace axo::library {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class RecordingList : public LibraryList {
 public:
  void FillList(LibraryQuery& query) override {
    titles.clear();
    query.ReadRows([this](size_t, const LibraryRow& row) { titles.push_back(row.text("title")); });
    ++fills;
  }
  void EmptyList() override {
    titles.clear();
    ++empties;
  }
  std::vector<std::string> titles;
  int fills = 0;
  int empties = 0;
};

class MediaLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.File("music"));
    for (int i = 0; i < kFiles; ++i)
      fixtures::WriteTextFile(dir_.File("music/" + std::to_string(i) + ".flac"), "x");
  }

  MediaLibrarySettings Settings(int sleep_step_ms) {
    MediaLibrarySettings settings;
    settings.scanner.db_path = dir_.File("axo.db");
    settings.scanner.pass.roots = {dir_.File("music")};
    settings.scanner.pass.extensions = {".flac"};
    settings.scanner.pass.workers = 4;
    settings.scanner.sleep_step_ms = sleep_step_ms;
    settings.query_limit = -1;
    return settings;
  }

  static void WaitWhileRunning(const MediaLibrary& library) {
    const auto give_up = Clock::now() + 20s;
    while (library.ScanRunning() && Clock::now() < give_up) std::this_thread::sleep_for(1ms);
  }

  static constexpr int kFiles = 120;
  fixtures::TempDir dir_;
  testing::FakeScanPlugins plugins_;
  RecordingList list_;
};

TEST_F(MediaLibraryTest, AFinishedScanListsEveryRowInTheWalksOrder) {
  MediaLibrary library(Settings(20), plugins_.Services());
  ASSERT_TRUE(library.StartScan());
  EXPECT_TRUE(library.ScanRunning()) << "running from the request on";
  EXPECT_FALSE(library.StartScan()) << "a second scan waits for the first";
  WaitWhileRunning(library);
  EXPECT_EQ(library.scanner().Progress().status, "Done");
  EXPECT_EQ(library.scanner().Progress().file_name, "");
  library.FinishScan(list_);
  EXPECT_FALSE(library.scanner().started());
  EXPECT_EQ(list_.titles.size(), static_cast<size_t>(kFiles));
  EXPECT_EQ(library.scanner().last_rows(), static_cast<size_t>(kFiles));
}

TEST_F(MediaLibraryTest, ACancelLeavesTheLibraryEmpty) {
  plugins_.delay_ms = 3;
  MediaLibrary library(Settings(20), plugins_.Services());
  ASSERT_TRUE(library.StartScan());
  while (library.scanner().Progress().rows_inserted < 5) std::this_thread::sleep_for(1ms);
  library.CancelScan(list_);
  EXPECT_FALSE(library.ScanRunning());
  EXPECT_EQ(library.scanner().Progress().status, "Abort");
  EXPECT_EQ(list_.empties, 1);
  EXPECT_TRUE(list_.titles.empty());
}

// Folders without a single file keep the walk busy for seconds on a large tree: a cancel must
// not wait for it (nor for a file it would never find).
TEST_F(MediaLibraryTest, ACancelDuringAWalkOfManyEmptyFoldersEndsWithin200Ms) {
  constexpr size_t kFolders = 1 + 250 * 200;  // the root, 250 folders, 199 in each
  const std::string tree = dir_.File("tree");
  ASSERT_EQ(mkdir(tree.c_str(), 0700), 0);
  for (int i = 0; i < 250; ++i) {
    const std::string parent = tree + "/" + std::to_string(i);
    ASSERT_EQ(mkdir(parent.c_str(), 0700), 0);
    for (int j = 0; j < 199; ++j) mkdir((parent + "/" + std::to_string(j)).c_str(), 0700);
  }
  MediaLibrarySettings settings = Settings(20);
  settings.scanner.pass.roots = {tree};
  MediaLibrary library(settings, plugins_.Services());
  ASSERT_TRUE(library.StartScan());
  while (library.scanner().Progress().folders_walked < 200) std::this_thread::sleep_for(1ms);
  const auto start = Clock::now();
  library.CancelScan(list_);
  EXPECT_LT(Clock::now() - start, 200ms);
  EXPECT_FALSE(library.ScanRunning());
  EXPECT_EQ(library.scanner().Progress().status, "Abort");
  EXPECT_LT(library.scanner().Progress().folders_walked, kFolders) << "the walk ended early";
}

TEST_F(MediaLibraryTest, ALongSleepStepNeitherDelaysTheScanNorTheStop) {
  MediaLibrary library(Settings(3'600'000), plugins_.Services());
  const auto start = Clock::now();
  ASSERT_TRUE(library.StartScan());
  WaitWhileRunning(library);
  library.FinishScan(list_);
  EXPECT_EQ(list_.titles.size(), static_cast<size_t>(kFiles));
  // A stop that comes before the thread has even looked for a request.
  LibraryScannerSettings settings = Settings(3'600'000).scanner;
  LibraryScanner scanner(settings, plugins_.Services());
  ASSERT_TRUE(scanner.Open());
  scanner.Stop();
  scanner.RequestScan();
  EXPECT_TRUE(scanner.Running());
  scanner.Stop();
  EXPECT_FALSE(scanner.Running()) << "a request the stopped thread never took is dropped";
  EXPECT_LT(Clock::now() - start, 10s);
}

TEST_F(MediaLibraryTest, ARowThatBreaksTheTableIsSkippedAndTraced) {
  plugins_.null_artist_name = "7.flac";
  std::vector<std::string> traces;
  SetDebugTraceListener([&](const std::string& text) { traces.push_back(text); });
  MediaLibrary library(Settings(20), plugins_.Services());
  ASSERT_TRUE(library.StartScan());
  WaitWhileRunning(library);
  library.FinishScan(list_);
  SetDebugTraceListener(nullptr);
  EXPECT_EQ(list_.titles.size(), static_cast<size_t>(kFiles - 1));
  EXPECT_EQ(std::count(list_.titles.begin(), list_.titles.end(), "7.flac"), 0);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_EQ(traces[0].rfind("cannot insert statement ", 0), 0u) << traces[0];
}

// A table that cannot take the rows (here one whose file may not grow, as on a full disk): the
// first failed insert ends the pass, which is rolled back whole, with the reason. SQLite itself
// rolls a transaction back on a full disk; every later insert was then committed on its own.
TEST_F(MediaLibraryTest, RowsThatCannotBeStoredEndThePassWithNoneOfIt) {
  ScanStatus status;
  std::atomic<bool> cancel{false};
  SqliteConnection db;
  ASSERT_TRUE(db.Open(dir_.File("full.db")));
  ASSERT_TRUE(db.Execute(kCreateTableSql));
  ASSERT_TRUE(db.Execute("PRAGMA max_page_count = 3;"));
  const ScanOutcome outcome =
      RunScanPass(db, Settings(20).scanner.pass, plugins_.Services(), cancel, status);
  EXPECT_EQ(outcome.rows, 0u);
  EXPECT_EQ(outcome.error, "cannot store the rows: database or disk is full");
  EXPECT_EQ(status.Snapshot().status, "Not saved");
  EXPECT_LT(status.Snapshot().files_handled, static_cast<size_t>(kFiles));
  LibraryQuery query(dir_.File("full.db"), -1);
  ASSERT_TRUE(query.Open());
  EXPECT_FALSE(query.QueryAll()) << "no row of the pass is in the table";
  EXPECT_EQ(query.error(), "");

  // An update the same: its tables are there, its rows have no room.
  SqliteConnection updated;
  ASSERT_TRUE(updated.Open(dir_.File("update.db")));
  ASSERT_TRUE(updated.Execute(kCreateTableSql) && updated.Execute(kCreateStampsSql));
  ASSERT_TRUE(updated.Execute("PRAGMA max_page_count = 4;"));
  const UpdateCounts counts =
      RunUpdatePass(updated, Settings(20).scanner.pass, plugins_.Services(), cancel, status);
  EXPECT_FALSE(counts.committed);
  EXPECT_EQ(counts.error, "cannot store the rows: database or disk is full");
  EXPECT_EQ(status.Snapshot().status, "Not saved");
  SqliteStatement rows = updated.Prepare("SELECT count(*) FROM metadata;");
  ASSERT_EQ(rows.StepOnce(), SqliteStatement::Step::kRow);
  EXPECT_EQ(rows.ColumnInt64(0), 0);
}

// The stamps only spare the next update work: a scan whose stamps cannot be stored (here a table
// of that name that is not ours) stores its rows all the same.
TEST_F(MediaLibraryTest, AScanWhoseStampsCannotBeStoredKeepsItsRows) {
  ScanStatus status;
  std::atomic<bool> cancel{false};
  SqliteConnection db;
  ASSERT_TRUE(db.Open(dir_.File("foreign.db")));
  ASSERT_TRUE(db.Execute(kCreateTableSql) && db.Execute("CREATE TABLE file_stamps (x);"));
  const ScanOutcome outcome =
      RunScanPass(db, Settings(20).scanner.pass, plugins_.Services(), cancel, status);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.rows, static_cast<size_t>(kFiles));
  EXPECT_EQ(status.Snapshot().status, "Done");
}

// What the path names is the user's unless it is a library: a file that is no SQLite database is
// left as it is, a database another scan is writing is left to it, and a link stays a link.
TEST_F(MediaLibraryTest, AScanReplacesOnlyALibraryNoOtherScanIsWriting) {
  LibraryScannerSettings settings = Settings(20).scanner;
  settings.db_path = dir_.File("music/0.flac");
  LibraryScanner not_a_library(settings, plugins_.Services());
  EXPECT_FALSE(not_a_library.Open());
  EXPECT_EQ(not_a_library.last_error(), "not an SQLite database; it is left as it is");
  EXPECT_EQ(fixtures::ReadTextFile(settings.db_path), "x");

  settings.db_path = dir_.File("axo.db");
  MediaLibrary first(Settings(20), plugins_.Services());
  ASSERT_TRUE(first.StartScan());
  WaitWhileRunning(first);
  first.FinishScan(list_);
  SqliteConnection other_scan;
  ASSERT_TRUE(other_scan.Open(settings.db_path));
  ASSERT_TRUE(other_scan.Execute("BEGIN IMMEDIATE;"));
  LibraryScanner second(settings, plugins_.Services());
  EXPECT_FALSE(second.Open());
  EXPECT_EQ(second.last_error(), "in use by another scan");
  other_scan.Close();
  EXPECT_EQ(list_.titles.size(), static_cast<size_t>(kFiles));

  std::filesystem::create_directory(dir_.File("elsewhere"));
  std::filesystem::create_symlink("elsewhere/library.db", dir_.File("link.db"));
  MediaLibrarySettings linked = Settings(20);
  linked.scanner.db_path = dir_.File("link.db");
  MediaLibrary library(linked, plugins_.Services());
  ASSERT_TRUE(library.StartScan());
  WaitWhileRunning(library);
  library.FinishScan(list_);
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.File("link.db")));
  EXPECT_EQ(list_.titles.size(), static_cast<size_t>(kFiles));
  EXPECT_GT(std::filesystem::file_size(dir_.File("elsewhere/library.db")), 0u);
}

TEST_F(MediaLibraryTest, AScannerThatCannotOpenRunsNothing) {
  MediaLibrarySettings settings = Settings(20);
  settings.scanner.db_path = dir_.File("missing/axo.db");
  MediaLibrary library(settings, plugins_.Services());
  ASSERT_TRUE(library.StartScan());
  EXPECT_FALSE(library.ScanRunning());
  library.FinishScan(list_);
  EXPECT_EQ(list_.empties, 1);
}

}  // namespace
}  // namespace axo::library
