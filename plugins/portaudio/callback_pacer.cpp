#include "plugins/portaudio/callback_pacer.h"

#include <thread>

namespace axo::portaudio {
namespace {

constexpr double kFastestDeviceClock = 1.002;

}  // namespace

CallbackPacer::CallbackPacer(double sample_rate, Clock::duration lead)
    : sample_rate_(sample_rate > 0.0 ? sample_rate : 44100.0), lead_(lead) {}

CallbackPacer::Clock::time_point CallbackPacer::Pace(unsigned long frames, Clock::time_point now) {
  using Seconds = std::chrono::duration<double>;
  if (!started_) {
    started_ = true;
    anchor_ = now;
  }
  const double elapsed = Seconds(now - anchor_).count();
  const double lead = Seconds(lead_).count();
  // After a stall (a device that stopped calling back for a while) the audio owed is forgiven:
  // catching up would only play a burst at a wrong speed.
  if (frames_ / sample_rate_ < elapsed - lead) {
    anchor_ = now;
    frames_ = 0.0;
  }
  frames_ += static_cast<double>(frames);
  const double ahead =
      frames_ / sample_rate_ - Seconds(now - anchor_).count() * kFastestDeviceClock - lead;
  if (ahead <= 0.0) return now;
  return now + std::chrono::duration_cast<Clock::duration>(Seconds(ahead / kFastestDeviceClock));
}

void CallbackPacer::HoldBack(unsigned long frames) {
  const Clock::time_point now = Clock::now();
  const Clock::time_point resume = Pace(frames, now);
  if (resume > now) std::this_thread::sleep_until(resume);
}

}  // namespace axo::portaudio
