// Ours, on top of the tracker: whether a track has a steady beat at all, which of the tempo the
// tracker followed and its double is the track's, and whether the grid sits on the beats or on
// the off-beats between them. All from how strong the onsets are on the grid and between
// (BeatStrengths), for the whole band and for the bass, where kick drums mark the beats.
#pragma once

#include "analysis/beat_tracker.h"
#include "analysis/grid_fit.h"

namespace axo::analysis {

// Enough of the tracked beats lie on one grid, and the onsets on it stand out.
bool HasSteadyBeat(const GridFit& fit, const BeatStrengths& strengths);

// `fit` at the tempo the track is felt at, and moved by half a period when the onsets say that
// its lines fall between the beats.
GridFit ChooseTempoAndPhase(const GridFit& fit, const BeatStrengths& strengths);

}  // namespace axo::analysis
