#include "ui/waveform_math.h"

#include <algorithm>
#include <cmath>

namespace axo::ui {
namespace {

bool UsableLength(double length_seconds) {
  return std::isfinite(length_seconds) && length_seconds > 0.0;
}

}  // namespace

double SeekTargetSeconds(int pointer_x, int width, double length_seconds) {
  if (!UsableLength(length_seconds) || width <= 0) return 0.0;
  const double target =
      static_cast<double>(pointer_x) * length_seconds / static_cast<double>(width);
  return std::clamp(target, 0.0, length_seconds);
}

std::optional<int> TimeToColumn(double seconds, int width, double length_seconds) {
  if (!UsableLength(length_seconds) || !std::isfinite(seconds)) return std::nullopt;
  const double column = static_cast<double>(width) / length_seconds * seconds;
  if (column < -1e9 || column > 1e9) return std::nullopt;
  return static_cast<int>(column);
}

std::optional<int> ScrollingColumn(double seconds, double position_seconds, int columns_per_second,
                                   int view_width) {
  const double at = seconds * columns_per_second;
  const double playhead = position_seconds * columns_per_second;
  if (!std::isfinite(at) || !std::isfinite(playhead) || std::fabs(at) > 1e9 ||
      std::fabs(playhead) > 1e9)
    return std::nullopt;
  return static_cast<int>(at) - static_cast<int>(playhead) + view_width / 2;
}

ColumnSpan ScrollingSpan(double position_seconds, int columns_per_second, int image_width,
                         int view_width) {
  const double scaled = position_seconds * columns_per_second;
  if (!std::isfinite(scaled) || scaled < -1e9 || scaled > 1e9) return {};
  const int playhead_column = static_cast<int>(scaled);
  const int half = view_width / 2;
  const int first = playhead_column - half;
  const int start = std::max(first, 0);
  const int end = std::min(playhead_column + half, image_width);
  if (end <= start) return {};
  return {start, start - first, end - start};
}

}  // namespace axo::ui
