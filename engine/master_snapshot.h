// A value copy of the master section for the master strip and the track panels' meters, taken by
// RenderSystem::TakeMasterSnapshot; the windows read nothing else of it.
#pragma once

#include <cstdint>

#include "engine/crossfader.h"
#include "engine/level_reading.h"

namespace axo {

struct MasterSnapshot {
  static constexpr int kDecks = 12;

  double gain_db = 0.0;
  bool limiter = false;
  double limiter_ceiling_db = -0.3;
  double limiter_latency_ms = 0.0;
  // The deepest gain reduction of the last mix pass, in dB (0: none; negative while limiting).
  double limiter_reduction_db = 0.0;
  double crossfader = 0.0;  // -1 (A) to 1 (B)
  CrossfaderCurve crossfader_curve = CrossfaderCurve::kConstantPower;
  bool headphones_split = false;
  CrossfaderSide sides[kDecks] = {};  // of track numbers 1 to 12

  LevelReading main;           // channels 1-2 as the output gets them (after the limiter)
  LevelReading decks[kDecks];  // each deck after its volume, before the crossfader
  // Samples of channels 1-2 beyond full scale (|x| > 1) since the count was last reset.
  uint64_t clipped_samples = 0;
};

}  // namespace axo
