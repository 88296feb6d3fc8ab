#include "midi/continuous_controls.h"

#include <algorithm>
#include <cmath>

namespace axo::midi {
namespace {

// A fader's gain grows with the square of its travel, so its middle is -12 dB rather than the
// half of the range that would leave the lower half silent.
constexpr double kDecibelsPerDecade = 40.0;

constexpr ContinuousControl kControls[] = {
    {"volume", ControlScale::kFaderDecibels, TrackAction::kSetVolume},
    {"tempo", ControlScale::kBipolarRatio, TrackAction::kSetTempo},
    {"pitch", ControlScale::kBipolarRatio, TrackAction::kSetPitch},
    {"jog", ControlScale::kRelative, TrackAction::kSeekBy},
    {"library-scroll", ControlScale::kRelative, std::nullopt},
};

}  // namespace

std::span<const ContinuousControl> ContinuousControls() { return kControls; }

const ContinuousControl* FindContinuousControl(std::string_view name) {
  for (const ContinuousControl& control : kControls) {
    if (control.name == name) return &control;
  }
  return nullptr;
}

double ControlValueAt(const ContinuousControl& control, double position, double range) {
  position = std::clamp(position, 0.0, 1.0);
  switch (control.scale) {
    case ControlScale::kFaderDecibels:
      if (position <= 0) return kMinTrackVolumeDb;
      return std::max(kMinTrackVolumeDb, kDecibelsPerDecade * std::log10(position));
    case ControlScale::kBipolarRatio:
      return 1.0 + (2 * position - 1) * range;
    case ControlScale::kRelative:
      break;
  }
  return 0;
}

double ControlPositionOf(const ContinuousControl& control, double value, double range) {
  switch (control.scale) {
    case ControlScale::kFaderDecibels:
      return std::clamp(std::pow(10.0, value / kDecibelsPerDecade), 0.0, 1.0);
    case ControlScale::kBipolarRatio:
      return range > 0 ? std::clamp(((value - 1) / range + 1) / 2, 0.0, 1.0) : 0.5;
    case ControlScale::kRelative:
      break;
  }
  return 0;
}

}  // namespace axo::midi
