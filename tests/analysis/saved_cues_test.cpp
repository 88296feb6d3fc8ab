// Hot cues in analysis.db: kept per file path with the identity and audio length they were set
// on, and on a load kept, or dropped when the file's audio length changed.
#include "analysis/saved_cues.h"

#include <gtest/gtest.h>

#include "analysis/analysis_store.h"
#include "library/sqlite_connection.h"
#include "tests/fixtures/fixture_files.h"

namespace axo::analysis {
namespace {

const FileIdentity kFile{"/music/a.flac", 1000, 42};
const std::vector<SavedCue> kCues = {{1, 0.5, -1, 0}, {3, 2.0, 4.0, 4}, {8, 61.25, -1, 0}};

TEST(SavedCues, ALoadKeepsThemUnlessTheAudioLengthChanged) {
  const SavedCues saved{kFile, 180.0, kCues};
  struct Row {
    const char* name;
    std::optional<SavedCues> saved;
    FileIdentity now;
    double length;
    bool kept;
    bool dropped;
  };
  const Row rows[] = {
      {"the same file", saved, kFile, 180.0, true, false},
      {"retagged: another size and time, the same audio",
       saved,
       {kFile.path, 1300, 99},
       180.0,
       true,
       false},
      {"re-encoded shorter", saved, {kFile.path, 900, 99}, 179.5, false, true},
      {"one frame longer at 44.1 kHz",
       saved,
       {kFile.path, 1004, 99},
       180.0 + 1 / 44100.0,
       false,
       true},
      {"nothing saved", std::nullopt, kFile, 180.0, false, false},
      {"saved without cues",
       SavedCues{kFile, 180.0, {}},
       {kFile.path, 900, 99},
       100.0,
       false,
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const CuesOnLoad on_load = CuesForLoad(row.saved, row.now, row.length);
    EXPECT_EQ(on_load.cues, row.kept ? kCues : std::vector<SavedCue>{});
    EXPECT_EQ(on_load.dropped, row.dropped);
  }
}

class SavedCuesStoreTest : public ::testing::Test {
 protected:
  void Open(AnalysisStore& store) {
    std::string message;
    ASSERT_EQ(store.Open(path_, &message), AnalysisStore::OpenResult::kOpened) << message;
  }
  void Execute(const char* sql) {
    library::SqliteConnection db;
    ASSERT_TRUE(db.Open(path_));
    ASSERT_TRUE(db.Execute(sql));
  }

  fixtures::TempDir dir_;
  const std::string path_ = dir_.File("analysis.db");
};

TEST_F(SavedCuesStoreTest, KeepsReplacesAndForgetsAFilesCues) {
  {
    AnalysisStore store;
    Open(store);
    EXPECT_FALSE(store.FindCues(kFile.path));
    ASSERT_TRUE(store.SaveCues({kFile, 180.0, kCues}));
    ASSERT_TRUE(store.SaveCues({{"/music/b.flac", 5, 6}, 10.0, {{2, 1.0, -1, 0}}}));
  }
  AnalysisStore store;
  Open(store);  // reopened: they are in the file
  std::optional<SavedCues> found = store.FindCues(kFile.path);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->file, kFile);
  EXPECT_EQ(found->length_seconds, 180.0);
  EXPECT_EQ(found->cues, kCues);
  // Saved again for the file as it is now: the old rows go, the other file's stay.
  const FileIdentity changed{kFile.path, 1300, 99};
  ASSERT_TRUE(store.SaveCues({changed, 180.0, {{4, 3.0, -1, 0}}}));
  found = store.FindCues(kFile.path);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->file, changed);
  EXPECT_EQ(found->cues, (std::vector<SavedCue>{{4, 3.0, -1, 0}}));
  ASSERT_TRUE(store.SaveCues({changed, 180.0, {}}));
  EXPECT_FALSE(store.FindCues(kFile.path));
  ASSERT_TRUE(store.FindCues("/music/b.flac"));
}

TEST_F(SavedCuesStoreTest, RowsThatAreNoCueAreLeftOut) {
  {
    AnalysisStore store;
    Open(store);
    ASSERT_TRUE(store.SaveCues({kFile, 180.0, kCues}));
  }
  // Edited by hand: a cue 9, a negative time, a text where a number goes.
  Execute(
      "INSERT INTO hot_cues VALUES('/music/a.flac', 9, 1000, 42, 180.0, 1.0, NULL, 0);"
      "INSERT INTO hot_cues VALUES('/music/a.flac', 5, 1000, 42, 180.0, -2.0, NULL, 0);"
      "INSERT INTO hot_cues VALUES('/music/a.flac', 6, 1000, 42, 180.0, 'soon', NULL, 0);");
  AnalysisStore store;
  Open(store);
  const std::optional<SavedCues> found = store.FindCues(kFile.path);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->cues, kCues);
}

// A file made before the store kept cues gets their table, and keeps what it held.
TEST_F(SavedCuesStoreTest, AnOlderFileGetsTheTableAndKeepsItsAnalyses) {
  {
    AnalysisStore store;
    Open(store);
    TrackAnalysis analysis;
    analysis.grid = BeatGrid{128.0, 0.1};
    ASSERT_TRUE(store.SaveAnalysis(kFile, analysis));
  }
  Execute("PRAGMA journal_mode = DELETE; DROP TABLE hot_cues;");
  AnalysisStore store;
  Open(store);
  EXPECT_TRUE(store.FindAnalysis(kFile));
  EXPECT_TRUE(store.SaveCues({kFile, 180.0, kCues}));
  EXPECT_TRUE(store.FindCues(kFile.path));
}

}  // namespace
}  // namespace axo::analysis
