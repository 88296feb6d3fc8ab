#include "midi/continuous_controls.h"

#include <algorithm>
#include <cmath>

#include "engine/crossfader.h"

namespace axo::midi {
namespace {

// A fader's gain grows with the square of its travel, so its middle is -12 dB rather than the
// half of the range that would leave the lower half silent.
constexpr double kDecibelsPerDecade = 40.0;

using S = ControlScale;
using T = TrackAction;

constexpr ContinuousControl kControls[] = {
    {.name = "volume",
     .scale = S::kFaderDecibels,
     .action = T::kSetVolume,
     .rest = kMaxTrackVolumeDb},
    {.name = "tempo", .scale = S::kBipolarRatio, .action = T::kSetTempo, .rest = 1},
    {.name = "pitch", .scale = S::kBipolarRatio, .action = T::kSetPitch, .rest = 1},
    {.name = "jog", .scale = S::kRelative, .action = T::kSeekBy},
    {.name = "library-scroll", .scale = S::kRelative, .action = std::nullopt},
    // A knob's centre detent leaves the mix as it is; the rest of the travel reaches the ends of
    // the master section's range.
    {.name = "master-gain",
     .scale = S::kLinear,
     .action = T::kSetMasterGain,
     .master = true,
     .bottom = kMinMasterGainDb,
     .centre = 0,
     .top = kMaxMasterGainDb},
    {.name = "crossfader",
     .scale = S::kLinear,
     .action = T::kSetCrossfader,
     .master = true,
     .bottom = kCrossfaderMin,
     .centre = (kCrossfaderMin + kCrossfaderMax) / 2,
     .top = kCrossfaderMax},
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
    case S::kFaderDecibels:
      if (position <= 0) return kMinTrackVolumeDb;
      return std::max(kMinTrackVolumeDb, kDecibelsPerDecade * std::log10(position));
    case S::kBipolarRatio:
      return 1.0 + (2 * position - 1) * range;
    case S::kLinear:
      if (position < 0.5) return control.bottom + 2 * position * (control.centre - control.bottom);
      return control.centre + (2 * position - 1) * (control.top - control.centre);
    case S::kRelative:
      break;
  }
  return 0;
}

double ControlPositionOf(const ContinuousControl& control, double value, double range) {
  switch (control.scale) {
    case S::kFaderDecibels:
      return std::clamp(std::pow(10.0, value / kDecibelsPerDecade), 0.0, 1.0);
    case S::kBipolarRatio:
      return range > 0 ? std::clamp(((value - 1) / range + 1) / 2, 0.0, 1.0) : 0.5;
    case S::kLinear:
      if (value < control.centre)
        return std::clamp(0.5 * (value - control.bottom) / (control.centre - control.bottom), 0.0,
                          0.5);
      return std::clamp(0.5 + 0.5 * (value - control.centre) / (control.top - control.centre), 0.5,
                        1.0);
    case S::kRelative:
      break;
  }
  return 0;
}

}  // namespace axo::midi
