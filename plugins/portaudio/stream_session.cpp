#include "plugins/portaudio/stream_session.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace axo::portaudio {

namespace {

// Far more than any sound card keeps buffered, so a real device is never held back; an output that
// does not pace itself is held to the clock this far ahead of it.
constexpr std::chrono::milliseconds kPacingLead{500};

}  // namespace

StreamSession::StreamSession(SampleFormat format, int channels, unsigned long max_frames, double sample_rate)
    : format_(format),
      channels_(channels),
      max_frames_(max_frames),
      mix_(static_cast<size_t>(max_frames) * channels),
      pacer_(sample_rate, kPacingLead) {}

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

// Runs on PortAudio's callback thread.
void StreamSession::Render(void* output, unsigned long frames) {
  callbacks_running_.fetch_add(1);
  const MixAudioFunc mix = mixing_.load() ? mix_function_.load() : nullptr;
  // Only while mixing: a stream being stopped plays out at once instead of at the clock's pace.
  if (mix != nullptr) {
    const CallbackPacer::Clock::time_point now = CallbackPacer::Clock::now();
    const CallbackPacer::Clock::time_point resume = pacer_.Pace(frames, now);
    if (resume > now) std::this_thread::sleep_until(resume);
  }
  auto* out = static_cast<uint8_t*>(output);
  const size_t frame_bytes = BytesPerSample(format_) * channels_;
  // PortAudio is asked for a fixed block, but a host API may still hand over a larger one.
  while (frames > 0) {
    const unsigned long n = std::min(frames, max_frames_);
    const int samples = static_cast<int>(n) * channels_;
    std::fill_n(mix_.begin(), samples, 0.0);
    if (mix != nullptr) {
      MixBuffer buffer{mix_.data(), 0, samples * static_cast<int32_t>(sizeof(double))};
      mix(&buffer, samples, channels_);
    }
    ConvertSamples(mix_.data(), samples, format_, out);
    out += n * frame_bytes;
    frames -= n;
  }
  callbacks_running_.fetch_sub(1);
}

}  // namespace axo::portaudio
