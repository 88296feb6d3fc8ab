// A grid edited on a deck becomes its file's analysis in analysis.db, the key kept beside it.
#include "app/grid_keeper.h"

#include <gtest/gtest.h>

#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

TEST(GridKeeper, AnEditedGridIsTheFilesAnalysis) {
  fixtures::TempDir dir;
  analysis::AnalysisStore store;
  std::string message;
  ASSERT_EQ(store.Open(dir.File("analysis.db"), &message),
            analysis::AnalysisStore::OpenResult::kOpened);
  ASSERT_TRUE(fixtures::WriteTextFile(dir.File("song.wav"), "audio"));
  TrackSnapshot track;
  track.loaded = true;
  track.path = dir.File("song.wav");
  track.tempo_key = {true, BeatGrid{121.5, 0.25}, 9};
  ASSERT_TRUE(KeepEditedGrid(store, track));
  const auto found = store.FindAnalysis(*analysis::IdentifyFile(track.path));
  ASSERT_TRUE(found && found->grid);
  EXPECT_EQ(found->grid->bpm, 121.5);
  EXPECT_EQ(found->grid->first_beat_seconds, 0.25);
  EXPECT_EQ(found->key, 9);

  track.path = dir.File("gone.wav");
  EXPECT_FALSE(KeepEditedGrid(store, track)) << "a file that is not there is not kept";
}

}  // namespace
}  // namespace axo
