// Twelve Tracks playing while the render thread, the disk I/O thread and a command thread that
// stops, ejects, loads, replaces, seeks and flushes Tracks, works the master section and reads
// its meters all run; the calling thread mixes 512 frames at a time, on two and four channels by
// turns, through `mix`, and times each call.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

#include "playing_tracks.h"

namespace axo::test {

struct MixStressFigures {
  int64_t calls = 0;
  int64_t audible = 0;  // calls that put any sound in the buffer
  int most_tracks = 0;  // the highest Track count a call returned
  double median_us = 0.0;
  double p999_us = 0.0;
  double worst_us = 0.0;
};

using MixFunction = std::function<int(RenderSystem&, MixBuffer*, int, int)>;

// The master section's commands, one at random.
inline void WorkTheMaster(RenderSystem& render, std::mt19937& random) {
  static constexpr TrackCommand kCommands[] = {
      {TrackAction::kStepCrossfader, 1},   {TrackAction::kStepCrossfader, -1},
      {TrackAction::kCycleCrossfaderSide}, {TrackAction::kToggleLimiter},
      {TrackAction::kStepMasterGain, -1},  {TrackAction::kStepMasterGain, 1},
      {TrackAction::kResetClipCount},
  };
  render.Run(kCommands[random() % std::size(kCommands)]);
}

inline MixStressFigures RunMixStress(std::chrono::seconds duration, const MixFunction& mix,
                                     const MasterSettings& master = {}) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  MixStressFigures figures;
  EngineSettings settings = RepeatingSettings(44100.0, 100);
  settings.master = master;
  TestEngine engine(settings);
  RenderSystem& render = *engine.render;
  LoadTwelvePlayingTracks(engine, 30000);
  for (int i = 0; i < 3; ++i) {
    engine.AddFile("/music/other" + std::to_string(i) + ".flac",
                   Script(Constant(20000 + 7000 * i, TrackLevel(i + 1), 0.0)));
  }
  render.StartThreads();

  std::atomic<bool> stop{false};
  std::thread commands([&] {
    std::mt19937 random(11);
    while (!stop) {
      const int number = 1 + static_cast<int>(random() % 12);
      render.SetCurrentTrack(number);
      render.TakeMasterSnapshot();
      switch (random() % 5) {
        case 0: {  // replaced: one Track destroyed, a new one inserted
          render.Run({TrackAction::kStop});
          if (random() % 2) render.Eject(number);
          render.loader().LoadFile(
              ("/music/other" + std::to_string(random() % 3) + ".flac").c_str());
          for (int wait = 0; wait < 2000 && render.loader().HasPendingLoad(); ++wait)
            std::this_thread::sleep_for(1ms);
          PlayOnItsPair(render, number);
          break;
        }
        case 1:
          render.Run({TrackAction::kSeekTo, random() % 50 / 100.0});
          break;  // flushes the queue
        case 2:
          render.Run({TrackAction::kToggleReverse});
          render.Run({TrackAction::kTempoUp});
          break;
        case 3:
          WorkTheMaster(render, random);
          break;
        default:
          render.Run({TrackAction::kTogglePause});
          render.Run({TrackAction::kTogglePause});
          render.Run({TrackAction::kStepVolume, static_cast<double>(random() % 2 ? 1 : -1)});
          break;
      }
      std::this_thread::sleep_for(2ms);
    }
  });

  std::vector<double> out(512 * 4);
  std::vector<Clock::duration> times;
  times.reserve(100000);
  const auto start = Clock::now();
  while (Clock::now() - start < duration) {
    const int channels = figures.calls % 2 ? 4 : 2;
    MixBuffer buffer{out.data(), 0, static_cast<int32_t>(out.size() * sizeof(double))};
    const int count = 512 * channels;
    const auto begin = Clock::now();
    const int tracks = mix(render, &buffer, count, channels);
    times.push_back(Clock::now() - begin);
    figures.most_tracks = std::max(figures.most_tracks, tracks);
    if (std::any_of(out.begin(), out.begin() + count, [](double v) { return v != 0.0; }))
      ++figures.audible;
    ++figures.calls;
    std::this_thread::sleep_for(2ms);  // about five times real time
  }
  stop = true;
  commands.join();
  render.StopThreads();

  std::sort(times.begin(), times.end());
  const auto micros = [](Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
  };
  figures.median_us = micros(times[times.size() / 2]);
  figures.p999_us = micros(times[times.size() * 999 / 1000]);
  figures.worst_us = micros(times.back());
  return figures;
}

// What every stress run must show, and the times it measured.
inline void ExpectMixedAndReport(const MixStressFigures& figures, const char* what) {
  EXPECT_EQ(figures.most_tracks, 12);
  // Mostly sound, though a busy machine may let the render thread fall behind now and then.
  EXPECT_GT(figures.audible, figures.calls / 2) << "of " << figures.calls << " calls";
  std::cout << what << ", 512 frames, " << figures.calls << " calls: median " << figures.median_us
            << " us, 99.9% " << figures.p999_us << " us, worst " << figures.worst_us << " us\n";
}

}  // namespace axo::test
