// Fitting one constant grid to the beats a tracker found, which wander by a frame or two and may
// lose the phase in a break or an intro.
#pragma once

#include <optional>
#include <vector>

#include "engine/beat_grid.h"

namespace axo::analysis {

struct GridFit {
  double period_seconds = 0.0;
  double anchor_seconds = 0.0;     // the time of one grid line
  int beats = 0;                   // beats given
  int on_grid = 0;                 // of those, the beats within the tolerance of the fitted grid
  double rms_error_seconds = 0.0;  // of the beats on the grid

  double on_grid_share() const { return beats > 0 ? static_cast<double>(on_grid) / beats : 0.0; }
};

// The constant grid most of `beats` (seconds, ascending) lie on, by least squares over the beats
// within 6 % of a period of it. None for fewer than 8 beats or no period.
std::optional<GridFit> FitConstantGrid(const std::vector<double>& beats);

// The grid of `fit` whose first beat is its first grid line at `first_sound_seconds` or up to a
// quarter of a period before it: a beat estimated a few milliseconds before the start of the file
// stays where it is, slightly below 0, so that the grid's phase is kept.
BeatGrid GridFromFit(const GridFit& fit, double first_sound_seconds);

}  // namespace axo::analysis
