#include "engine/source_reader.h"

#include <algorithm>
#include <cmath>

namespace axo {

int SourceReader::Read(double* buffer, int count) {
  count &= ~1;
  int total = 0;
  while (!ended_ && total < 2 && count >= 2) {
    if (has_carry_) {
      buffer[0] = carry_;
      has_carry_ = false;
      total = 1;
    }
    const int room = count - total;
    const int n = source_.ReadSamples(buffer + total, room);
    if (n <= 0) {
      ended_ = true;  // a lone held-back sample is half a frame: dropped
      return 0;
    }
    total += std::min(n, room);
    if (total % 2 != 0) {
      carry_ = buffer[--total];
      has_carry_ = true;
    }
  }
  return total;
}

int LoadPercent(double position_seconds, double length_seconds) {
  if (!(length_seconds > 0.0) || !std::isfinite(length_seconds) || !(position_seconds > 0.0))
    return 0;
  const double whole_length = std::floor(length_seconds);
  const double whole_position = std::floor(std::min(position_seconds, length_seconds));
  // Under one second there are no whole seconds to divide by: use the fractions.
  const double percent = whole_length >= 1.0
                             ? std::floor(whole_position * 100.0 / whole_length)
                             : std::floor(position_seconds / length_seconds * 100.0);
  return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

}  // namespace axo
