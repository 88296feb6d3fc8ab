#include "ui/level_display.h"

#include <algorithm>
#include <cmath>

namespace axo::ui {
namespace {

// What a reading of infinity or NaN shows: the meter's end, and a clip.
constexpr double kBrokenDb = 6.0;

}  // namespace

double LevelDisplay::Decibels(double amplitude) {
  if (!(amplitude <= 1e300)) return kBrokenDb;  // infinity and NaN: a broken track
  if (amplitude <= 0.0) return kFloorDb;
  return std::max(kFloorDb, 20.0 * std::log10(amplitude));
}

double LevelDisplay::Fraction(double db) {
  return std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0);
}

void LevelDisplay::Update(const LevelReading& reading, double now) {
  const double elapsed = updated_ ? std::max(0.0, now - last_update_) : 0.0;
  for (int c = 0; c < 2; ++c) {
    rms_db_[c] = Decibels(reading.rms[c]);
    const double peak = Decibels(reading.peak[c]);
    peak_db_[c] = std::max(peak, peak_db_[c] - kFallDbPerSecond * elapsed);
    if (peak >= hold_db_[c] || now - hold_since_[c] > kHoldSeconds) {
      hold_db_[c] = peak_db_[c];
      hold_since_[c] = now;
    }
  }
  last_update_ = now;
  updated_ = true;
}

void LevelDisplay::Reset() { *this = LevelDisplay(); }

bool LevelDisplay::DrawsLike(const LevelDisplay& other) const {
  for (int c = 0; c < 2; ++c) {
    if (rms_db_[c] != other.rms_db_[c] || peak_db_[c] != other.peak_db_[c] ||
        hold_db_[c] != other.hold_db_[c])
      return false;
  }
  return true;
}

}  // namespace axo::ui
