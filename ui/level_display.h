// What a level meter draws from the engine's readings: per channel the RMS, the peak (rising at
// once, falling 20 dB a second so that a 50 ms reading does not flicker), and the peak hold, the
// highest peak of the last 1.5 s. Levels in dBFS; below the meter's floor they read as the floor.
#pragma once

#include "engine/level_reading.h"

namespace axo::ui {

class LevelDisplay {
 public:
  static constexpr double kFloorDb = -60.0;
  static constexpr double kHoldSeconds = 1.5;
  static constexpr double kFallDbPerSecond = 20.0;

  // A reading taken at `now` seconds (any steady clock).
  void Update(const LevelReading& reading, double now);
  // Forgets the peaks and holds (a meter reset).
  void Reset();

  // Whether the two draw the same bars.
  bool DrawsLike(const LevelDisplay& other) const;

  double rms_db(int channel) const { return rms_db_[channel]; }
  double peak_db(int channel) const { return peak_db_[channel]; }
  double hold_db(int channel) const { return hold_db_[channel]; }

  // How far along a meter of `kFloorDb` to 0 dBFS a level is: 0 to 1.
  static double Fraction(double db);
  // The level of a linear amplitude in dBFS, the floor for silence; infinity (a broken sample)
  // reads as full scale and beyond.
  static double Decibels(double amplitude);

 private:
  double rms_db_[2] = {kFloorDb, kFloorDb};
  double peak_db_[2] = {kFloorDb, kFloorDb};
  double hold_db_[2] = {kFloorDb, kFloorDb};
  double hold_since_[2] = {0.0, 0.0};
  double last_update_ = 0.0;
  bool updated_ = false;
};

}  // namespace axo::ui
