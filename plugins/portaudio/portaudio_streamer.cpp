#include "plugins/portaudio/portaudio_streamer.h"

#include <chrono>

#include "plugins/common/catch_all.h"
#include "plugins/portaudio/deadline_call.h"
#include "plugins/portaudio/device_choice.h"
#include "plugins/portaudio/quiet_driver_messages.h"
#include "plugins/portaudio/stream_buffering.h"

namespace axo::portaudio {
namespace {

using std::chrono::milliseconds;

// Generous for a working driver, short enough that a broken one does not freeze start-up.
constexpr milliseconds kInitializeDeadline{5000};
constexpr milliseconds kCallDeadline{3000};

PaSampleFormat PortAudioFormat(SampleFormat format) {
  switch (format) {
    case SampleFormat::kInt16: return paInt16;
    case SampleFormat::kInt24: return paInt24;
    case SampleFormat::kInt32: return paInt32;
    case SampleFormat::kFloat32: return paFloat32;
  }
  return paInt16;
}

}  // namespace

PortAudioStreamer::PortAudioStreamer(const DeviceSettingsSource& settings) : settings_(settings) {}

PortAudioStreamer::~PortAudioStreamer() { Close(); }

// Each call the host makes ends what is thrown inside (a thread or a buffer that cannot be had)
// as a refusal.
bool PortAudioStreamer::Open() {
  return CatchAll(false, [&] {
    if (session_ != nullptr) return true;
    if (wedged_ || !Initialize()) return false;
    if (OpenStream(settings_.Read())) return true;
    Close();
    return false;
  });
}

bool PortAudioStreamer::Initialize() {
  if (initialized_) return true;
  auto result = std::make_shared<PaError>(paNotInitialized);
  if (!CallWithDeadline(
          [result] {
            QuietDriverMessages quiet;
            *result = Pa_Initialize();
          },
          kInitializeDeadline)) {
    Abandon();
    return false;
  }
  initialized_ = *result == paNoError;
  return initialized_;
}

bool PortAudioStreamer::OpenStream(const DeviceSettings& settings) {
  DeviceChoice choice;
  if (!ChooseDevice(settings.audio_system, &choice)) return false;
  const SampleFormat format = SampleFormatForBitDepth(settings.bit_depth);
  const StreamBuffering buffering = BufferingFor(settings.sample_rate);
  const double rate = settings.sample_rate;
  // JACK runs its own fixed period; asking for another block would only add a buffer.
  const unsigned long frames = settings.audio_system == AudioSystem::kJack
                                   ? paFramesPerBufferUnspecified
                                   : buffering.frames_per_buffer;
  // A device with a second pair that refuses four channels may still take two.
  for (int channels = choice.channels; channels >= 2; channels -= 2) {
    auto session = std::make_shared<StreamSession>(format, channels, buffering.frames_per_buffer, rate);
    PaStreamParameters output{choice.device, channels, PortAudioFormat(format),
                              buffering.latency_seconds, nullptr};
    auto result = std::make_shared<PaError>(paInternalError);
    const bool answered = CallWithDeadline(
        [session, output, rate, frames, result] {
          *result = Pa_OpenStream(&session->stream, nullptr, &output, rate, frames, paClipOff,
                                  &StreamSession::Callback, session.get());
        },
        kCallDeadline);
    if (!answered) {
      Abandon();
      return false;
    }
    if (*result == paNoError) {
      session_ = std::move(session);
      return true;
    }
  }
  return false;
}

void PortAudioStreamer::Start(MixAudioFunc mix) {
  if (session_ == nullptr || wedged_) return;
  session_->EnableMixing(mix);
  if (running_) return;
  running_ = CatchAll(false, [&] { return CallPortAudio(&Pa_StartStream); });
  if (!running_) session_->DisableMixing();
}

void PortAudioStreamer::Halt() {
  if (session_ == nullptr) return;
  // The gate, not the stream stop, keeps the promise: a driver that never stops cannot reach
  // the mix function again.
  session_->DisableMixing();
  if (running_ && !wedged_) CatchAll([&] { CallPortAudio(&Pa_StopStream); });
  running_ = false;
}

void PortAudioStreamer::Close() {
  Halt();
  CatchAll([&] {
    if (session_ != nullptr && !wedged_) CallPortAudio(&Pa_CloseStream);
    if (!wedged_) session_.reset();
    if (initialized_ && !wedged_) {
      if (!CallWithDeadline([] { Pa_Terminate(); }, kCallDeadline)) Abandon();
    }
  });
  initialized_ = false;
}

bool PortAudioStreamer::CallPortAudio(PaError (*call)(PaStream*)) {
  auto result = std::make_shared<PaError>(paInternalError);
  std::shared_ptr<StreamSession> session = session_;
  if (!CallWithDeadline([session, call, result] { *result = call(session->stream); },
                        kCallDeadline)) {
    Abandon();
    return false;
  }
  return *result == paNoError;
}

void PortAudioStreamer::Abandon() {
  wedged_ = true;
  // The stuck call or the device's own thread may still reach the session, so it outlives us.
  if (session_ != nullptr) new std::shared_ptr<StreamSession>(std::move(session_));
}

}  // namespace axo::portaudio
