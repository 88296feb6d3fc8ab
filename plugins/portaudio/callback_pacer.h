// Keeps the stream callback from running ahead of the clock. A sound card takes a buffer only as
// fast as it plays it; some outputs take every buffer at once (ALSA's null device, a stalled
// PipeWire sink). There PortAudio calls back without a pause: one core spins, and the mix drains
// every track's queue as fast as the render thread fills it, so a track runs to its end in a blink.
#pragma once

#include <chrono>

namespace axo::portaudio {

// Far more than any sound card keeps buffered, so a real device is never held back; an output that
// does not pace itself is held to the clock this far ahead of it.
constexpr std::chrono::milliseconds kUnpacedOutputLead{500};

class CallbackPacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Audio handed out may lead the clock by `lead`; a device whose crystal runs up to 0.2 % fast is
  // never slowed down.
  CallbackPacer(double sample_rate, Clock::duration lead);

  // Stream callback: `frames` are about to be handed out at `now`. Returns the moment to sleep
  // until first so that the audio stays within the lead, or `now` when no wait is due.
  Clock::time_point Pace(unsigned long frames, Clock::time_point now);
  // Pace, then sleep until the moment it gave.
  void HoldBack(unsigned long frames);

 private:
  const double sample_rate_;
  const Clock::duration lead_;
  bool started_ = false;
  Clock::time_point anchor_;  // when the audio counted in `frames_` began
  double frames_ = 0.0;
};

}  // namespace axo::portaudio
