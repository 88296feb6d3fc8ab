#include "engine/master_controls.h"

#include <algorithm>
#include <cmath>

namespace axo {
namespace {

using T = TrackAction;

CrossfaderSide NextSide(CrossfaderSide side) {
  switch (side) {
    case CrossfaderSide::kNone:
      return CrossfaderSide::kA;
    case CrossfaderSide::kA:
      return CrossfaderSide::kB;
    case CrossfaderSide::kB:
      return CrossfaderSide::kNone;
  }
  return CrossfaderSide::kNone;
}

CrossfaderSide SideOfValue(double value) {
  if (value == 1) return CrossfaderSide::kA;
  if (value == 2) return CrossfaderSide::kB;
  return CrossfaderSide::kNone;
}

}  // namespace

MasterControls::MasterControls(const MasterSettings& settings)
    : settings_(settings), gain_db_(0.0), gain_(1.0), limiter_(settings.limiter) {
  SetGainDb(settings.gain_db);
}

bool MasterControls::Run(TrackCommand command, int deck) {
  const double value = command.value;
  const bool on_deck = deck >= 1 && deck <= kDecks;
  switch (command.action) {
    case T::kStepMasterGain:
      SetGainDb(gain_db_.load(std::memory_order_relaxed) +
                (value < 0 ? -kGainStepDb : kGainStepDb));
      return true;
    case T::kSetMasterGain:
      SetGainDb(value);
      return true;
    case T::kToggleLimiter:
      limiter_.store(!limiter(), std::memory_order_relaxed);
      return true;
    case T::kStepCrossfader:
      SetCrossfader(crossfader() + (value < 0 ? -kCrossfaderStep : kCrossfaderStep));
      return true;
    case T::kSetCrossfader:
      SetCrossfader(value);
      return true;
    case T::kSetCrossfaderSide:
      if (on_deck) sides_[deck - 1].store(SideOfValue(value), std::memory_order_relaxed);
      return true;
    case T::kCycleCrossfaderSide:
      if (on_deck) sides_[deck - 1].store(NextSide(side(deck)), std::memory_order_relaxed);
      return true;
    case T::kResetClipCount:
      clipped_.store(0, std::memory_order_relaxed);
      return true;
    default:
      return false;
  }
}

CrossfaderSide MasterControls::side(int number) const {
  return sides_[number - 1].load(std::memory_order_relaxed);
}

void MasterControls::SetGainDb(double db) {
  if (std::isnan(db)) return;
  db = std::clamp(db, kMinGainDb, kMaxGainDb);
  // Repeated steps of a whole dB add up exactly; a set value is kept as given.
  gain_db_.store(db, std::memory_order_relaxed);
  gain_.store(std::pow(10.0, db / 20.0), std::memory_order_relaxed);
}

void MasterControls::SetCrossfader(double position) {
  if (std::isnan(position)) return;
  // Steps land on tenths exactly (a division rounds once; a sum of steps more often), never a
  // hair beside the middle or the ends.
  const double tenths = std::round(position * 10.0);
  const double snapped = std::abs(position * 10.0 - tenths) < 1e-6 ? tenths / 10.0 : position;
  crossfader_.store(std::clamp(snapped, kCrossfaderMin, kCrossfaderMax), std::memory_order_relaxed);
}

void MasterControls::Fill(MasterSnapshot* out) const {
  out->gain_db = gain_db_.load(std::memory_order_relaxed);
  out->limiter = limiter();
  out->limiter_ceiling_db = settings_.limiter_ceiling_db;
  out->crossfader = crossfader();
  out->crossfader_curve = settings_.crossfader_curve;
  out->headphones_split = settings_.headphones_split;
  for (int n = 1; n <= kDecks; ++n) out->sides[n - 1] = side(n);
  out->clipped_samples = clipped_.load(std::memory_order_relaxed);
}

}  // namespace axo
