// analysis.db: facts kept per file identity, the schema stamped in the file, damaged and foreign
// files set aside, a newer one left alone, and two connections (two processes) at once.
#include "analysis/analysis_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "library/sqlite_connection.h"
#include "tests/fixtures/fixture_files.h"

namespace axo::analysis {
namespace {

namespace fs = std::filesystem;

FileIdentity Identity(const std::string& path, int64_t size = 1000, int64_t mtime = 42) {
  return FileIdentity{path, size, mtime};
}

TrackAnalysis Analysis(double bpm, double first_beat, std::optional<MusicalKey> key) {
  TrackAnalysis analysis;
  if (bpm > 0) analysis.grid = BeatGrid{bpm, first_beat};
  analysis.key = key;
  return analysis;
}

int64_t ReadPragma(const std::string& path, const char* pragma) {
  library::SqliteConnection db;
  EXPECT_TRUE(db.Open(path));
  library::SqliteStatement statement = db.Prepare(pragma);
  EXPECT_EQ(statement.StepOnce(), library::SqliteStatement::Step::kRow);
  return statement.ColumnInt64(0);
}

class AnalysisStoreTest : public ::testing::Test {
 protected:
  AnalysisStore::OpenResult Open(AnalysisStore& store) { return store.Open(path_, &message_); }

  fixtures::TempDir dir_;
  const std::string path_ = dir_.File("analysis.db");
  std::string message_;
};

TEST_F(AnalysisStoreTest, KeepsAnalysesByFileIdentity) {
  AnalysisStore store;
  ASSERT_EQ(Open(store), AnalysisStore::OpenResult::kOpened);
  EXPECT_TRUE(message_.empty());
  const struct {
    FileIdentity file;
    TrackAnalysis analysis;
  } saved[] = {
      {Identity("/music/a.flac"), Analysis(123.7, 0.012, KeyOf(9, true))},
      {Identity("/music/ambient.flac"), Analysis(0, 0, KeyOf(0, false))},
      {Identity("/music/speech.mp3"), Analysis(0, 0, std::nullopt)},
      {Identity("/music/tabs 'and' quotes\t\".flac"), Analysis(174.0, -0.003, KeyOf(6, false))},
  };
  for (const auto& s : saved) ASSERT_TRUE(store.SaveAnalysis(s.file, s.analysis));
  // Reopened: the facts are in the file.
  AnalysisStore again;
  ASSERT_EQ(Open(again), AnalysisStore::OpenResult::kOpened);
  for (const auto& s : saved) {
    const std::optional<TrackAnalysis> found = again.FindAnalysis(s.file);
    ASSERT_TRUE(found) << s.file.path;
    EXPECT_EQ(found->grid.has_value(), s.analysis.grid.has_value()) << s.file.path;
    if (found->grid) {
      EXPECT_EQ(found->grid->bpm, s.analysis.grid->bpm);
      EXPECT_EQ(found->grid->first_beat_seconds, s.analysis.grid->first_beat_seconds);
    }
    EXPECT_EQ(found->key, s.analysis.key) << s.file.path;
  }
  // A file that changed (another size or time) or another file is not known.
  EXPECT_FALSE(again.FindAnalysis(Identity("/music/a.flac", 1001)));
  EXPECT_FALSE(again.FindAnalysis(Identity("/music/a.flac", 1000, 43)));
  EXPECT_FALSE(again.FindAnalysis(Identity("/music/b.flac")));
  // Analysed again, the changed file replaces what was known of the old one.
  ASSERT_TRUE(again.SaveAnalysis(Identity("/music/a.flac", 1001), Analysis(99, 0, std::nullopt)));
  EXPECT_EQ(again.FindAnalysis(Identity("/music/a.flac", 1001))->grid->bpm, 99);
  EXPECT_FALSE(again.FindAnalysis(Identity("/music/a.flac")));
}

TEST_F(AnalysisStoreTest, KeepsLoudnessWithoutTheFiguresNotMeasured) {
  AnalysisStore store;
  ASSERT_EQ(Open(store), AnalysisStore::OpenResult::kOpened);
  LoudnessFigures figures;
  figures.mode_flags = 3;
  figures.integrated = -9.5;
  figures.loudness_range = 4.25;
  figures.momentary_max = -3.0;
  figures.shortterm_max = -6.0;
  ASSERT_TRUE(store.SaveLoudness(Identity("/music/a.flac"), figures));
  const std::optional<LoudnessFigures> found = store.FindLoudness(Identity("/music/a.flac"));
  ASSERT_TRUE(found);
  EXPECT_EQ(found->mode_flags, 3);
  EXPECT_EQ(found->integrated, -9.5);
  EXPECT_EQ(found->loudness_range, 4.25);
  EXPECT_EQ(found->momentary_max, -3.0);
  EXPECT_EQ(found->shortterm_max, -6.0);
  EXPECT_EQ(found->sample_peak, LoudnessFigures::kNone);
  EXPECT_EQ(found->true_peak, LoudnessFigures::kNone);
  EXPECT_FALSE(store.FindLoudness(Identity("/music/a.flac", 5)));
}

TEST_F(AnalysisStoreTest, StampsItsSchemaVersionInTheFile) {
  {
    AnalysisStore store;
    ASSERT_EQ(Open(store), AnalysisStore::OpenResult::kOpened);
  }
  EXPECT_EQ(ReadPragma(path_, "PRAGMA user_version"), AnalysisStore::kSchemaVersion);
  EXPECT_EQ(ReadPragma(path_, "PRAGMA application_id"), AnalysisStore::kApplicationId);
  EXPECT_EQ(ReadPragma(path_, "SELECT count(*) FROM beat_grids"), 0);
}

struct BadFile {
  const char* name;
  std::function<void(const std::string& path)> make;
};

class SetAsideTest : public AnalysisStoreTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SetAsideTest, RenamesTheFileAndStartsANewOne) {
  GetParam().make(path_);
  const auto old_size = fs::file_size(path_);
  AnalysisStore store;
  ASSERT_EQ(Open(store), AnalysisStore::OpenResult::kSetAside);
  EXPECT_NE(
      message_.find("analysis.db could not be read and was set aside as analysis.db.damaged-"),
      std::string::npos)
      << message_;
  // The old bytes are kept under the new name; the new file works.
  int aside = 0;
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("analysis.db.damaged-", 0) == 0 && name.find("-wal") == std::string::npos) {
      EXPECT_EQ(fs::file_size(entry.path()), old_size);
      ++aside;
    }
  }
  EXPECT_EQ(aside, 1);
  EXPECT_TRUE(store.SaveAnalysis(Identity("/music/a.flac"), Analysis(120, 0, std::nullopt)));
  EXPECT_TRUE(store.FindAnalysis(Identity("/music/a.flac")));
}

// A store of ours at `path`, with `files` analyses in it, closed again.
void MakeStore(const std::string& path, int files) {
  AnalysisStore store;
  std::string message;
  ASSERT_EQ(store.Open(path, &message), AnalysisStore::OpenResult::kOpened);
  for (int i = 0; i < files; ++i) {
    ASSERT_TRUE(store.SaveAnalysis(Identity("/music/" + std::to_string(i) + ".flac"),
                                   Analysis(120, 0, KeyOf(i % 12, false))));
  }
}

void MakeDatabase(const std::string& path, const char* sql) {
  library::SqliteConnection db;
  ASSERT_TRUE(db.Open(path));
  ASSERT_TRUE(db.Execute(sql));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SetAsideTest,
    ::testing::Values(
        BadFile{"NotADatabase",
                [](const std::string& path) {
                  fixtures::WriteTextFile(path, std::string(5000, 'x') + "not sqlite");
                }},
        BadFile{"AnotherProgramsDatabase",
                [](const std::string& path) {
                  MakeDatabase(path, "CREATE TABLE songs(name TEXT); INSERT INTO songs VALUES(1);");
                }},
        BadFile{"OursWithATableMissing",
                [](const std::string& path) {
                  MakeStore(path, 0);
                  MakeDatabase(path, "PRAGMA journal_mode = DELETE; DROP TABLE musical_keys;");
                }},
        BadFile{"TruncatedHalfWay",
                [](const std::string& path) {
                  MakeStore(path, 2000);
                  MakeDatabase(path, "PRAGMA journal_mode = DELETE");
                  fs::resize_file(path, fs::file_size(path) / 2);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalysisStoreTest, LeavesAFileOfANewerVersionAlone) {
  MakeDatabase(path_,
               "PRAGMA application_id = 1096306497; PRAGMA user_version = 2;"
               "CREATE TABLE beat_grids(path TEXT PRIMARY KEY, future TEXT);");
  AnalysisStore store;
  EXPECT_EQ(Open(store), AnalysisStore::OpenResult::kUnusable);
  EXPECT_NE(message_.find("newer version"), std::string::npos) << message_;
  EXPECT_FALSE(store.is_open());
  EXPECT_EQ(ReadPragma(path_, "PRAGMA user_version"), 2);
  // Without the store nothing is found and nothing kept, and nothing fails worse than that.
  EXPECT_FALSE(store.FindAnalysis(Identity("/music/a.flac")));
  EXPECT_FALSE(store.SaveAnalysis(Identity("/music/a.flac"), Analysis(120, 0, std::nullopt)));
}

TEST_F(AnalysisStoreTest, CannotBeMadeInAFolderThatIsNotThere) {
  AnalysisStore store;
  EXPECT_EQ(store.Open(dir_.File("missing/analysis.db"), &message_),
            AnalysisStore::OpenResult::kUnusable);
  EXPECT_NE(message_.find("cannot be opened"), std::string::npos) << message_;
}

TEST_F(AnalysisStoreTest, TwoConnectionsReadAndWriteAtOnce) {
  // As the player and axo-tool do: each its own connection to the one file.
  AnalysisStore first, second;
  ASSERT_EQ(Open(first), AnalysisStore::OpenResult::kOpened);
  ASSERT_EQ(Open(second), AnalysisStore::OpenResult::kOpened);
  constexpr int kFiles = 300;
  std::atomic<int> failures{0};
  const auto work = [&](AnalysisStore& store, const std::string& prefix, AnalysisStore& other,
                        const std::string& other_prefix) {
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "/music/" + std::to_string(i) + ".flac";
      if (!store.SaveAnalysis(Identity(prefix + name), Analysis(100 + i, 0, std::nullopt)))
        ++failures;
      // What the other has kept so far reads whole or not at all.
      if (auto found = other.FindAnalysis(Identity(other_prefix + name)))
        if (found->grid->bpm != 100 + i) ++failures;
    }
  };
  std::thread a([&] { work(first, "/a", second, "/b"); });
  std::thread b([&] { work(second, "/b", first, "/a"); });
  a.join();
  b.join();
  EXPECT_EQ(failures.load(), 0);
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "/music/" + std::to_string(i) + ".flac";
    EXPECT_TRUE(first.FindAnalysis(Identity("/b" + name)));
    EXPECT_TRUE(second.FindAnalysis(Identity("/a" + name)));
  }
}

TEST(IdentifyFile, CanonicalPathSizeAndTime) {
  fixtures::TempDir dir;
  const std::string path = dir.File("song.flac");
  ASSERT_TRUE(fixtures::WriteTextFile(path, "12345"));
  fs::create_symlink(path, dir.File("link.flac"));
  const std::optional<FileIdentity> identity = IdentifyFile(dir.Folder() + "./link.flac");
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->path, fs::canonical(path).string());
  EXPECT_EQ(identity->size, 5);
  // Written again: another time, so another identity.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(3));
  EXPECT_NE(IdentifyFile(path)->mtime_ns, identity->mtime_ns);
  EXPECT_FALSE(IdentifyFile(dir.File("missing.flac")));
  EXPECT_FALSE(IdentifyFile(dir.path()));
}

}  // namespace
}  // namespace axo::analysis
