// The front pair among channels that are named by their speaker positions.
#pragma once

#include <optional>
#include <vector>

#include "plugins/sndfile/stereo_frames.h"

namespace axo::sndfile {

// From one position per channel (libsndfile's SF_CHANNEL_MAP_* values): front left and front
// right; where a side has none, the nearest of that side (left or right of centre, side, rear,
// top). Nothing when either side has no channel.
std::optional<StereoPair> PairOfPositions(const std::vector<int>& positions);

}  // namespace axo::sndfile
