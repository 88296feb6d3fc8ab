#include "plugins/portaudio/headphone_session.h"

#include <algorithm>
#include <cstdint>

namespace axo::portaudio {

HeadphoneSession::HeadphoneSession(SampleFormat format, unsigned long max_frames,
                                   double sample_rate, std::shared_ptr<CueRing> ring)
    : format_(format),
      max_frames_(max_frames),
      ring_(std::move(ring)),
      stereo_(2 * static_cast<size_t>(max_frames)),
      pacer_(sample_rate, kUnpacedOutputLead) {}

int HeadphoneSession::Callback(const void* input, void* output, unsigned long frames,
                               const PaStreamCallbackTimeInfo* time, PaStreamCallbackFlags flags,
                               void* user) {
  static_cast<HeadphoneSession*>(user)->Render(output, frames);
  return paContinue;
}

// Runs on PortAudio's callback thread of the headphone device.
void HeadphoneSession::Render(void* output, unsigned long frames) {
  pacer_.HoldBack(frames);
  auto* out = static_cast<uint8_t*>(output);
  const size_t frame_bytes = 2 * BytesPerSample(format_);
  while (frames > 0) {
    const unsigned long n = std::min(frames, max_frames_);
    ring_->Read(stereo_.data(), n);
    ConvertSamples(stereo_.data(), 2 * static_cast<size_t>(n), format_, out);
    out += n * frame_bytes;
    frames -= n;
  }
}

}  // namespace axo::portaudio
