// What the analysis says about one file.
#pragma once

#include <optional>

#include "analysis/musical_key.h"
#include "engine/beat_grid.h"
#include "engine/tempo_key.h"

namespace axo::analysis {

struct TrackAnalysis {
  std::optional<BeatGrid> grid;  // none: no steady beat
  std::optional<MusicalKey> key;
};

// As a Track keeps it.
inline TempoKey TempoKeyOf(const TrackAnalysis& analysis) {
  return TempoKey{true, analysis.grid, analysis.key.value_or(-1)};
}

}  // namespace axo::analysis
