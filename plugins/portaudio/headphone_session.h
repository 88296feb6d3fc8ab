// The headphone device's stream: plays the pair the main stream's callback left in the cue ring.
// Shared by the streamer, PortAudio's callback thread and any worker still inside a PortAudio call.
#pragma once

#include <portaudio.h>

#include <memory>
#include <vector>

#include "plugins/portaudio/callback_pacer.h"
#include "plugins/portaudio/cue_ring.h"
#include "plugins/portaudio/sample_format.h"

namespace axo::portaudio {

class HeadphoneSession {
 public:
  // Allocates its buffer for `max_frames` stereo frames up front: the callback never allocates.
  HeadphoneSession(SampleFormat format, unsigned long max_frames, double sample_rate,
                   std::shared_ptr<CueRing> ring);

  // PortAudio's stream callback; `user` is the session.
  static int Callback(const void* input, void* output, unsigned long frames,
                      const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags,
                      void* user);

  const std::shared_ptr<CueRing>& ring() const { return ring_; }

  PaStream* stream = nullptr;

 private:
  void Render(void* output, unsigned long frames);

  const SampleFormat format_;
  const unsigned long max_frames_;
  const std::shared_ptr<CueRing> ring_;
  std::vector<double> stereo_;
  CallbackPacer pacer_;  // callback thread only
};

}  // namespace axo::portaudio
