// What the analysis says about one file.
#pragma once

#include <optional>

#include "analysis/musical_key.h"
#include "engine/beat_grid.h"

namespace axo::analysis {

struct TrackAnalysis {
  std::optional<BeatGrid> grid;  // none: no steady beat
  std::optional<MusicalKey> key;
};

}  // namespace axo::analysis
