// The player's hot cues in analysis.db: a track that loads gets the cues kept for its file (in
// any deck), and every change of a track's cues is kept. A file that changed on disk keeps them
// only while its audio is as long as before; else they are dropped, and its panel says so.
#pragma once

#include <string>

#include "analysis/analysis_store.h"
#include "engine/render_system.h"
#include "engine/track_snapshot.h"

namespace axo {

class HotCueKeeper {
 public:
  // What the status line says when a changed file's cues are dropped.
  static constexpr const char* kDroppedNote = "CUES DROPPED (file changed)";

  // Positions cross in seconds: the engine's frames are those of `sample_rate`.
  HotCueKeeper(analysis::AnalysisStore& store, double sample_rate);

  // On the disk I/O thread, once the load `load_generation` has put `path` in track `number`.
  void Loaded(RenderSystem& render, int number, const std::string& path, uint64_t load_generation);
  // Keeps the cues of `track` (a snapshot taken after they changed) for its file.
  void Keep(const TrackSnapshot& track);

 private:
  analysis::AnalysisStore& store_;
  const double sample_rate_;
};

// Whether two snapshots of one track hold the same hot cues.
bool SameHotCues(const TrackSnapshot& a, const TrackSnapshot& b);

}  // namespace axo
