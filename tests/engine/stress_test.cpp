// The render thread, the disk I/O thread, a mixing thread and a command thread all at once, for
// several seconds, with auto-eject on. Track 1 plays a file whose left channel is 0.5 in every
// frame while tracks 2 to 12 are loaded, played, ejected and replaced with files silent on the
// left: the left sum of everything mixed must grow by exactly 0.5 per frame of track 1, so a lost
// or doubled block shows. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <thread>

#include "test_engine.h"

namespace axo::test {
namespace {

using namespace std::chrono_literals;

TEST(Stress, TracksComeAndGoWhileEveryThreadRuns) {
  EngineSettings settings = TestSettings();
  settings.sample_rate = 44100.0;
  settings.storage_format = 0;
  settings.buffer_ms = 50;
  settings.auto_eject = true;  // the render thread destroys Tracks while commands step them
  TestEngine engine(settings);
  RenderSystem& render = *engine.render;
  for (int i = 0; i < 4; ++i) {
    engine.AddFile("/music/other" + std::to_string(i) + ".flac",
                   Script(Frames(
                       4000 + 3000 * i, [](size_t) { return 0.0; },
                       [i](size_t f) { return std::sin(f * 0.01 * (i + 1)); })));
  }
  std::mutex ui;  // the one user-interface thread, shared by the command thread and this one
  std::atomic<bool> stop{false};
  std::atomic<double> left_sum{0.0};
  std::atomic<int64_t> mixes{0};
  std::atomic<int64_t> not_finite{0};
  render.StartThreads();

  std::thread mixer([&] {
    std::vector<double> out(256 * 2);
    MixBuffer buffer{out.data(), 0, static_cast<int32_t>(out.size() * sizeof(double))};
    while (!stop) {
      render.MixAudio(&buffer, static_cast<int>(out.size()), 2);
      double sum = 0.0;
      for (size_t i = 0; i < out.size(); ++i) {
        if (!std::isfinite(out[i])) ++not_finite;
        if (i % 2 == 0) sum += out[i];
      }
      left_sum.fetch_add(sum);
      ++mixes;
      std::this_thread::sleep_for(500us);
    }
  });

  std::thread commands([&] {
    std::mt19937 random(7);
    TrackSnapshot snapshot;
    while (!stop) {
      {
        std::lock_guard lock(ui);
        const int number = 2 + static_cast<int>(random() % 11);
        render.SetCurrentTrack(number);
        switch (random() % 16) {
          case 0:
          case 1:
            render.loader().LoadFile(
                ("/music/other" + std::to_string(random() % 4) + ".flac").c_str());
            break;
          case 2:
            render.Run({TrackAction::kPlay});
            break;
          case 3:
            render.Run({TrackAction::kPlayReverse});
            break;
          case 4:
            render.Run({TrackAction::kStop});
            break;
          case 5:
            render.Run({TrackAction::kTogglePause});
            break;
          case 6:
            render.Run({TrackAction::kCue, random() % 2 ? 1.0 : 0.0});
            break;
          case 7:
            render.Run({TrackAction::kFastForward, random() % 2 ? 1.0 : 0.0});
            break;
          case 8:
            render.Run({TrackAction::kFastRewind, random() % 2 ? 1.0 : 0.0});
            break;
          case 9:
            render.Eject(number);
            break;
          case 10:
            render.Run({TrackAction::kSeekTo, random() % 300 / 100.0});
            break;
          case 11:
            render.Run({TrackAction::kToggleHeadphones});
            render.Run({TrackAction::kToggleRepeat});
            break;
          case 12:
            render.Run({TrackAction::kTempoUp});
            render.Run({TrackAction::kPitchDown, 1});
            break;
          case 13:
            render.Run({TrackAction::kStepVolume, static_cast<double>(random() % 2 ? 1 : -1)});
            render.Run({TrackAction::kResetPitchTempo});
            break;
          case 14:
            if (random() % 8 == 0) render.loader().Cancel();
            break;
          default:
            render.Run({TrackAction::kToggleReverse});
            break;
        }
      }
      for (int n = 1; n <= 12; ++n) render.GetTrackSnapshot(n, &snapshot);
      render.antidote().slot(random() % 12)->DrawFitWaveform(100, 20);
      std::this_thread::sleep_for(200us);
    }
  });

  // Waits for `done`, up to a limit; false when it never came.
  const auto await = [](const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  };

  double expected = 0.0;
  int rounds = 0;
  const auto start = std::chrono::steady_clock::now();
  while (rounds < 3 || std::chrono::steady_clock::now() - start < 4s) {
    const size_t frames = 5000 + 3771 * (rounds % 5);
    const std::string path = "/music/counted" + std::to_string(rounds) + ".flac";
    engine.AddFile(path, Script(Constant(frames, 0.5, 0.0)));
    // Another load may be pending: ask again until this one is taken and done.
    ASSERT_TRUE(await([&] {
      {
        std::lock_guard lock(ui);
        render.SetCurrentTrack(1);
        if (!render.loader().HasPendingLoad()) render.loader().LoadFile(path.c_str());
      }
      std::this_thread::sleep_for(2ms);
      TrackSnapshot s;
      return render.GetTrackSnapshot(1, &s) && s.path == path;
    })) << "round "
        << rounds;
    {
      std::lock_guard lock(ui);
      render.SetCurrentTrack(1);
      render.Run({TrackAction::kPlay});
    }
    ASSERT_TRUE(await([&] {
      TrackSnapshot s;
      render.GetTrackSnapshot(1, &s);
      return !s.playing;
    })) << "round "
        << rounds;
    // The mixer adds a call's sum once the call has returned: let two more calls pass.
    const int64_t seen = mixes;
    ASSERT_TRUE(await([&] { return mixes >= seen + 2; }));
    expected += 0.5 * static_cast<double>(frames);
    EXPECT_EQ(left_sum.load(), expected) << "round " << rounds;
    ++rounds;
  }
  stop = true;
  commands.join();
  mixer.join();
  // A load still under way may insert its Track until the disk I/O thread has stopped.
  render.StopThreads();
  render.StopAll();
  EXPECT_EQ(not_finite, 0);
  EXPECT_EQ(render.track_count(), 0);
}

}  // namespace
}  // namespace axo::test
