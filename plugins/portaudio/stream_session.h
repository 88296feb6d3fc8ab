// One open device stream: the state shared by the streamer, PortAudio's callback thread and any
// worker still inside a PortAudio call.
#pragma once

#include <portaudio.h>

#include <atomic>
#include <memory>
#include <vector>

#include "plugin_host/plugin_api.h"
#include "plugins/portaudio/callback_pacer.h"
#include "plugins/portaudio/cue_ring.h"
#include "plugins/portaudio/sample_format.h"

namespace axo::portaudio {

class StreamSession {
 public:
  // Allocates the mix buffer for `max_frames` frames up front: the callback never allocates.
  // `sample_rate` paces an output that takes buffers faster than it plays them. With a `cue` ring
  // the mix has four channels: the device (two channels) plays 1-2, the ring takes 3-4.
  StreamSession(SampleFormat format, int channels, unsigned long max_frames, double sample_rate,
                std::shared_ptr<CueRing> cue = nullptr);

  // PortAudio's stream callback; `user` is the session.
  static int Callback(const void* input, void* output, unsigned long frames,
                      const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags,
                      void* user);

  // From now on each device buffer is mixed by `mix`.
  void EnableMixing(MixAudioFunc mix);
  // Returns once no call of the mix function is running and none can start; the device then
  // receives silence.
  void DisableMixing();

  SampleFormat format() const { return format_; }
  int channels() const { return channels_; }

  PaStream* stream = nullptr;

 private:
  void Render(void* output, unsigned long frames);
  void SendCue(unsigned long frames);

  const SampleFormat format_;
  const int channels_;
  const std::shared_ptr<CueRing> cue_;
  const int mix_channels_;
  const unsigned long max_frames_;
  std::vector<double> mix_;
  CallbackPacer pacer_;  // callback thread only
  std::atomic<MixAudioFunc> mix_function_{nullptr};
  std::atomic<bool> mixing_{false};
  std::atomic<int> callbacks_running_{0};
};

}  // namespace axo::portaudio
