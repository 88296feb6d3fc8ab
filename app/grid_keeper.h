// A beat grid edited on a deck (tapped, or its octave fixed) kept in analysis.db as the file's
// analysis, so that the next load of the file plays on it.
#pragma once

#include "analysis/analysis_store.h"
#include "engine/track_snapshot.h"

namespace axo {

// Keeps the grid and key `track` (a snapshot taken after the edit) shows for its file; false when
// the file cannot be identified or the store refuses.
bool KeepEditedGrid(analysis::AnalysisStore& store, const TrackSnapshot& track);

}  // namespace axo
