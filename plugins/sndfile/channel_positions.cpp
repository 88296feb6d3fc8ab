#include "plugins/sndfile/channel_positions.h"

#include <sndfile.h>

#include <cstddef>

namespace axo::sndfile {
namespace {

// Each side's positions, nearest to the front first.
constexpr int kLeftSide[] = {
    SF_CHANNEL_MAP_LEFT,         SF_CHANNEL_MAP_FRONT_LEFT, SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER,
    SF_CHANNEL_MAP_SIDE_LEFT,    SF_CHANNEL_MAP_REAR_LEFT,  SF_CHANNEL_MAP_TOP_FRONT_LEFT,
    SF_CHANNEL_MAP_TOP_REAR_LEFT};
constexpr int kRightSide[] = {
    SF_CHANNEL_MAP_RIGHT,         SF_CHANNEL_MAP_FRONT_RIGHT, SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER,
    SF_CHANNEL_MAP_SIDE_RIGHT,    SF_CHANNEL_MAP_REAR_RIGHT,  SF_CHANNEL_MAP_TOP_FRONT_RIGHT,
    SF_CHANNEL_MAP_TOP_REAR_RIGHT};

// The channel whose position comes first in `side`; -1 when none is on that side.
template <size_t N>
int Nearest(const std::vector<int>& positions, const int (&side)[N]) {
  int best = -1;
  size_t best_rank = N;
  for (size_t channel = 0; channel < positions.size(); ++channel) {
    for (size_t rank = 0; rank < best_rank; ++rank) {
      if (positions[channel] == side[rank]) {
        best = static_cast<int>(channel);
        best_rank = rank;
        break;
      }
    }
  }
  return best;
}

}  // namespace

std::optional<StereoPair> PairOfPositions(const std::vector<int>& positions) {
  const int left = Nearest(positions, kLeftSide);
  const int right = Nearest(positions, kRightSide);
  if (left < 0 || right < 0) return std::nullopt;
  return StereoPair{left, right};
}

}  // namespace axo::sndfile
