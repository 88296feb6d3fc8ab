#include "plugins/portaudio/portaudio_streamer.h"

#include <chrono>
#include <string>

#include "plugins/common/catch_all.h"
#include "plugins/portaudio/deadline_call.h"
#include "plugins/portaudio/device_choice.h"
#include "plugins/portaudio/quiet_driver_messages.h"

namespace axo::portaudio {
namespace {

using std::chrono::milliseconds;

// Generous for a working driver, short enough that a broken one does not freeze start-up.
constexpr milliseconds kInitializeDeadline{5000};
constexpr milliseconds kCallDeadline{3000};

// The device as the user knows it: its name and its host API ("default" (ALSA)).
std::string DeviceName(PaDeviceIndex device) {
  const PaDeviceInfo* info = device >= 0 ? Pa_GetDeviceInfo(device) : nullptr;
  if (info == nullptr) return "the output device";
  const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
  return "\"" + std::string(info->name) + "\"" +
         (api != nullptr ? " (" + std::string(api->name) + ")" : std::string());
}

// PortAudio's text for `error`, with the driver's own where PortAudio passes one on.
std::string ErrorText(PaError error) {
  std::string text = Pa_GetErrorText(error);
  const PaHostErrorInfo* host =
      error == paUnanticipatedHostError ? Pa_GetLastHostErrorInfo() : nullptr;
  if (host != nullptr && host->errorText != nullptr && *host->errorText != '\0')
    text += std::string(": ") + host->errorText;
  return text;
}

const char* MissingDeviceText(AudioSystem system) {
  return system == AudioSystem::kAlsaHardware
             ? "there is no ALSA hardware output device (no sound card)"
             : "there is no output device (no sound card, and no sound server)";
}

PaSampleFormat PortAudioFormat(SampleFormat format) {
  switch (format) {
    case SampleFormat::kInt16:
      return paInt16;
    case SampleFormat::kInt24:
      return paInt24;
    case SampleFormat::kInt32:
      return paInt32;
    case SampleFormat::kFloat32:
      return paFloat32;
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

bool PortAudioStreamer::Refuse(const std::string& device, const std::string& reason) const {
  const std::string output = device.empty() ? "The audio output" : "The audio output " + device;
  settings_.Notify(output + " did not open: " + reason + ".");
  return false;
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
    return Refuse("", "the sound system did not answer within 5 s");
  }
  initialized_ = *result == paNoError;
  return initialized_ || Refuse("", "PortAudio did not start (" + ErrorText(*result) + ")");
}

bool PortAudioStreamer::OpenStream(const DeviceSettings& settings) {
  DeviceChoice choice;
  if (!ChooseDevice(settings.audio_system, &choice))
    return Refuse("", MissingDeviceText(settings.audio_system));
  const SampleFormat format = SampleFormatForBitDepth(settings.bit_depth);
  const StreamBuffering buffering = BufferingFor(settings.sample_rate);
  const double rate = settings.sample_rate;
  const unsigned long frames = buffering.frames_per_buffer;
  std::shared_ptr<CueRing> cue;
  if (!OpenHeadphones(settings, buffering, &cue)) return false;
  // With a headphone device the main one plays the main pair only. A device with a second pair
  // that refuses four channels may still take two.
  PaError error = paInternalError;
  for (int channels = cue != nullptr ? 2 : choice.channels; channels >= 2; channels -= 2) {
    auto session =
        std::make_shared<StreamSession>(format, channels, buffering.frames_per_buffer, rate, cue);
    const PaStreamParameters output{choice.device, channels, PortAudioFormat(format),
                                    buffering.latency_seconds, nullptr};
    if (!OpenOutput(session, &session->stream, output, rate, frames, &StreamSession::Callback,
                    session.get(), &error))
      return Refuse(DeviceName(choice.device), "the device did not answer within 3 s");
    if (error == paNoError) {
      session_ = std::move(session);
      return true;
    }
  }
  return Refuse(DeviceName(choice.device), ErrorText(error));
}

bool PortAudioStreamer::OpenHeadphones(const DeviceSettings& settings,
                                       const StreamBuffering& buffering,
                                       std::shared_ptr<CueRing>* cue) {
  const std::string& name = settings.headphones_device;
  if (name.empty()) return true;
  const PaDeviceIndex device = FindStereoOutput(name);
  if (device == paNoDevice) {
    settings_.Notify("The headphone output is off: no output device is named \"" + name +
                     "\".\n\"axo-tool devices\" lists the names.");
    return true;
  }
  // The reader aims four blocks behind the writer and has room for four times that before the
  // main device's callbacks have to drop anything.
  const unsigned long block = buffering.frames_per_buffer;
  const SampleFormat format = SampleFormatForBitDepth(settings.bit_depth);
  auto ring = std::make_shared<CueRing>(16 * block, 4 * block);
  auto session = std::make_shared<HeadphoneSession>(format, block, settings.sample_rate, ring);
  const PaStreamParameters output{device, 2, PortAudioFormat(format), buffering.latency_seconds,
                                  nullptr};
  PaError error = paInternalError;
  if (!OpenOutput(session, &session->stream, output, settings.sample_rate, block,
                  &HeadphoneSession::Callback, session.get(), &error))
    return false;
  if (error != paNoError) {
    settings_.Notify("The headphone output is off: the device \"" + name + "\" did not open (" +
                     Pa_GetErrorText(error) + ").");
    return true;
  }
  headphones_ = std::move(session);
  *cue = std::move(ring);
  return true;
}

bool PortAudioStreamer::OpenOutput(std::shared_ptr<void> owner, PaStream** stream,
                                   const PaStreamParameters& output, double rate,
                                   unsigned long frames, PaStreamCallback* callback, void* user,
                                   PaError* error) {
  auto result = std::make_shared<PaError>(paInternalError);
  const bool answered = CallWithDeadline(
      [owner, stream, output, rate, frames, callback, user, result] {
        *result = Pa_OpenStream(stream, nullptr, &output, rate, frames, paClipOff, callback, user);
      },
      kCallDeadline);
  if (!answered) {
    Abandon();
    return false;
  }
  *error = *result;
  return true;
}

void PortAudioStreamer::Start(MixAudioFunc mix) {
  if (session_ == nullptr || wedged_) return;
  session_->EnableMixing(mix);
  if (running_) return;
  running_ =
      CatchAll(false, [&] { return CallPortAudio(&Pa_StartStream, session_->stream, session_); });
  if (!running_) {
    session_->DisableMixing();
    return;
  }
  // The main output plays whether or not the headphones start.
  if (headphones_ != nullptr)
    CatchAll([&] { CallPortAudio(&Pa_StartStream, headphones_->stream, headphones_); });
}

void PortAudioStreamer::Halt() {
  if (session_ == nullptr) return;
  // The gate, not the stream stop, keeps the promise: a driver that never stops cannot reach
  // the mix function again.
  session_->DisableMixing();
  if (running_) StopStreams();
  running_ = false;
}

void PortAudioStreamer::StopStreams() {
  CatchAll([&] {
    if (!wedged_) CallPortAudio(&Pa_StopStream, session_->stream, session_);
    if (headphones_ != nullptr && !wedged_)
      CallPortAudio(&Pa_StopStream, headphones_->stream, headphones_);
  });
}

void PortAudioStreamer::Close() {
  Halt();
  CatchAll([&] {
    if (session_ != nullptr && !wedged_) CallPortAudio(&Pa_CloseStream, session_->stream, session_);
    if (headphones_ != nullptr && !wedged_)
      CallPortAudio(&Pa_CloseStream, headphones_->stream, headphones_);
    if (!wedged_) {
      session_.reset();
      headphones_.reset();
    }
    if (initialized_ && !wedged_) {
      if (!CallWithDeadline([] { Pa_Terminate(); }, kCallDeadline)) Abandon();
    }
  });
  initialized_ = false;
}

bool PortAudioStreamer::CallPortAudio(PaError (*call)(PaStream*), PaStream* stream,
                                      std::shared_ptr<void> owner) {
  auto result = std::make_shared<PaError>(paInternalError);
  if (!CallWithDeadline([owner, stream, call, result] { *result = call(stream); }, kCallDeadline)) {
    Abandon();
    return false;
  }
  return *result == paNoError;
}

void PortAudioStreamer::Abandon() {
  wedged_ = true;
  // The stuck call or the devices' own threads may still reach the sessions, so they outlive us.
  if (session_ != nullptr) new std::shared_ptr<StreamSession>(std::move(session_));
  if (headphones_ != nullptr) new std::shared_ptr<HeadphoneSession>(std::move(headphones_));
}

}  // namespace axo::portaudio
