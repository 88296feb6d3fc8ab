// The continuous controls a fader, knob, pitch-bend wheel or jog wheel can drive, by the names
// mapping files give them. A control turns a fader position into its value and back (for
// soft-takeover); a relative control (the jog) counts ticks instead. A new control is one row
// in continuous_controls.cpp: its name, its scale and the command that carries its value.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/track_command.h"

namespace axo::midi {

enum class ControlScale {
  kFaderDecibels,  // position 0..1 → a gain in dB, 0 at the top, silence at the bottom
  kBipolarRatio,   // position 0..1, centre 0.5 → a ratio 1 ± range
  kLinear,         // position 0..1 → bottom..top, straight either side of the centre's value
  kRelative,       // ticks of a jog wheel
};

struct ContinuousControl {
  std::string_view name;
  ControlScale scale;
  // What the value is sent with; none for the library's scroll, which moves its selection.
  std::optional<TrackAction> action;
  bool master = false;  // the master section's: it acts on no deck
  double rest = 0;      // its value on a deck or master section nothing has moved
  // kLinear's values at the bottom, the centre and the top of the travel.
  double bottom = 0;
  double centre = 0;
  double top = 0;
};

std::span<const ContinuousControl> ContinuousControls();
// The row called `name`, or null.
const ContinuousControl* FindContinuousControl(std::string_view name);

// The control's value at fader position `position` (0..1); `range` is the ratio's reach either
// side of 1 (0.08 for ±8 %).
double ControlValueAt(const ContinuousControl& control, double position, double range);
// The fader position (0..1) that gives `value`: where a fader picks the value up.
double ControlPositionOf(const ContinuousControl& control, double value, double range);

}  // namespace axo::midi
