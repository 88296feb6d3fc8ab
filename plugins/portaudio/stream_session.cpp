#include "plugins/portaudio/stream_session.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace axo::portaudio {

StreamSession::StreamSession(SampleFormat format, int channels, unsigned long max_frames,
                             double sample_rate, std::shared_ptr<CueRing> cue)
    : format_(format),
      channels_(channels),
      cue_(std::move(cue)),
      mix_channels_(cue_ != nullptr ? 4 : channels),
      max_frames_(max_frames),
      mix_(static_cast<size_t>(max_frames) * mix_channels_),
      pacer_(sample_rate, kUnpacedOutputLead) {}

int StreamSession::Callback(const void* input, void* output, unsigned long frames,
                            const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags,
                            void* user) {
  static_cast<StreamSession*>(user)->Render(output, frames);
  return paContinue;
}

void StreamSession::EnableMixing(MixAudioFunc mix) {
  mix_function_.store(mix);
  mixing_.store(mix != nullptr);
}

void StreamSession::DisableMixing() {
  mixing_.store(false);
  // A callback counts itself in before it looks at the flag, so once the count is seen at zero
  // every later callback sees the flag cleared.
  while (callbacks_running_.load() != 0)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// Hands channels 3-4 to the headphone ring and packs 1-2 to the front for the device. Forward in
// place: frame i's pair lands at or before where frame i began.
void StreamSession::SendCue(unsigned long frames) {
  cue_->Write(mix_.data(), frames, 4, 2);
  for (unsigned long i = 0; i < frames; ++i) {
    mix_[2 * i] = mix_[4 * i];
    mix_[2 * i + 1] = mix_[4 * i + 1];
  }
}

// Runs on PortAudio's callback thread.
void StreamSession::Render(void* output, unsigned long frames) {
  callbacks_running_.fetch_add(1);
  const MixAudioFunc mix = mixing_.load() ? mix_function_.load() : nullptr;
  // Only while mixing: a stream being stopped plays out at once instead of at the clock's pace.
  if (mix != nullptr) pacer_.HoldBack(frames);
  auto* out = static_cast<uint8_t*>(output);
  const size_t frame_bytes = BytesPerSample(format_) * channels_;
  // PortAudio is asked for a fixed block, but a host API may still hand over a larger one.
  while (frames > 0) {
    const unsigned long n = std::min(frames, max_frames_);
    const int samples = static_cast<int>(n) * mix_channels_;
    std::fill_n(mix_.begin(), samples, 0.0);
    if (mix != nullptr) {
      MixBuffer buffer{mix_.data(), 0, samples * static_cast<int32_t>(sizeof(double))};
      mix(&buffer, samples, mix_channels_);
      if (cue_ != nullptr) SendCue(n);
    }
    ConvertSamples(mix_.data(), static_cast<size_t>(n) * channels_, format_, out);
    out += n * frame_bytes;
    frames -= n;
  }
  callbacks_running_.fetch_sub(1);
}

}  // namespace axo::portaudio
