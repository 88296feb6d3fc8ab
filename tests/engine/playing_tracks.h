// Twelve Tracks of constant frames, all playing on repeat: track n holds (n/1024, -n/1024), so
// every sum of them is exact, and the even numbers play on the headphone pair.
#pragma once

#include <gtest/gtest.h>

#include "test_engine.h"

namespace axo::test {

inline double TrackLevel(int number) { return number / 1024.0; }

// The level each channel of a mixed frame carries while all twelve play.
inline std::vector<double> TwelveTrackFrame(int channels) {
  double odd = 0.0;
  double even = 0.0;
  for (int n = 1; n <= RenderSystem::kTrackCount; ++n) (n % 2 ? odd : even) += TrackLevel(n);
  if (channels == 2) return {odd + even, -(odd + even)};
  return {odd, -odd, even, -even};
}

inline EngineSettings RepeatingSettings(double sample_rate, int buffer_ms) {
  EngineSettings settings = TestSettings();
  settings.sample_rate = sample_rate;
  settings.buffer_ms = buffer_ms;
  settings.track_repeat = true;
  return settings;
}

inline void PlayOnItsPair(RenderSystem& render, int number) {
  render.SetCurrentTrack(number);
  render.Run({TrackAction::kPlay});
  if (number % 2 == 0) render.Run({TrackAction::kToggleHeadphones});
}

inline void LoadTwelvePlayingTracks(TestEngine& engine, size_t frames) {
  for (int n = 1; n <= RenderSystem::kTrackCount; ++n) {
    ASSERT_TRUE(engine.Load(n, Script(Constant(frames, TrackLevel(n), -TrackLevel(n)))));
    PlayOnItsPair(*engine.render, n);
  }
}

}  // namespace axo::test
