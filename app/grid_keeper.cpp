#include "app/grid_keeper.h"

#include <optional>

namespace axo {

bool KeepEditedGrid(analysis::AnalysisStore& store, const TrackSnapshot& track) {
  if (!track.loaded || track.path.empty()) return false;
  const std::optional<analysis::FileIdentity> file = analysis::IdentifyFile(track.path);
  if (!file) return false;
  analysis::TrackAnalysis analysis;
  analysis.grid = track.tempo_key.grid;
  if (track.tempo_key.key >= 0) analysis.key = track.tempo_key.key;
  return store.SaveAnalysis(*file, analysis);
}

}  // namespace axo
