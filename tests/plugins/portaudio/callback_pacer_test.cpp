// The stream callback's pacing, driven with made-up moments: an output that plays at the clock's
// pace is never held back, one that takes every buffer at once is held to the clock.
#include "plugins/portaudio/callback_pacer.h"

#include <gtest/gtest.h>

namespace axo::portaudio {
namespace {

using namespace std::chrono_literals;
using Clock = CallbackPacer::Clock;

constexpr double kRate = 48000.0;
constexpr unsigned long kBlock = 256;
constexpr auto kLead = 500ms;

Clock::duration BlockTime(double clock_speed) {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(kBlock / kRate / clock_speed));
}

struct Case {
  const char* name;
  double device_speed;  // how fast the device plays compared with the clock
  bool held_back;
};

TEST(CallbackPacerTest, OnlyAnOutputFasterThanAnyCrystalIsHeldBack) {
  const Case cases[] = {
      {"sound card at the clock's pace", 1.0, false},
      {"sound card 0.1 % fast", 1.001, false},
      {"sound card 2 % slow", 0.98, false},
      {"output 1 % fast", 1.01, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallbackPacer pacer(kRate, kLead);
    Clock::time_point now{};
    bool waited = false;
    // An hour of callbacks, each as the device asks for the next block.
    for (int i = 0; i < 3600 * 48000 / 256; ++i) {
      const Clock::time_point resume = pacer.Pace(kBlock, now);
      waited = waited || resume > now;
      now = std::max(now, resume) + BlockTime(c.device_speed);
    }
    EXPECT_EQ(waited, c.held_back);
  }
}

TEST(CallbackPacerTest, AnOutputThatTakesEveryBufferAtOnceKeepsToTheClock) {
  CallbackPacer pacer(kRate, kLead);
  Clock::time_point now{};
  const Clock::time_point start = now;
  double handed_out = 0.0;
  while (now - start < 10s) {
    now = std::max(now, pacer.Pace(kBlock, now));  // sleeps until then, hands the block out at once
    handed_out += kBlock / kRate;
  }
  // Ten seconds, the lead, and the 0.2 % a fast crystal is allowed.
  EXPECT_NEAR(handed_out, 10.0 * 1.002 + 0.5, 0.01);
}

TEST(CallbackPacerTest, AStallIsForgivenNotCaughtUpWith) {
  CallbackPacer pacer(kRate, kLead);
  Clock::time_point now{};
  for (int i = 0; i < 1000; ++i) now = std::max(now, pacer.Pace(kBlock, now)) + BlockTime(1.0);
  now += 30s;  // the device stopped calling back for a while, then takes buffers at once
  const Clock::time_point resumed = now;
  double handed_out = 0.0;
  while (handed_out < 2.0) {
    now = std::max(now, pacer.Pace(kBlock, now));
    handed_out += kBlock / kRate;
  }
  // Without forgiving, 30 s of audio would have gone out in no time.
  EXPECT_GT(now - resumed, 1400ms);
}

}  // namespace
}  // namespace axo::portaudio
