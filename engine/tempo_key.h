// What the track analysis found for a Track's file: its beat grid, which beat matching and
// quantized cues work from, and its key, which the track panel shows.
#pragma once

#include <optional>

#include "engine/beat_grid.h"

namespace axo {

struct TempoKey {
  bool analysed = false;         // false until the analysis has answered for this load
  std::optional<BeatGrid> grid;  // none: no steady beat
  int key = -1;                  // 0..23: C major .. B major, C minor .. B minor; -1: none
};

}  // namespace axo
