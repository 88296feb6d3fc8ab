// The audio output over PortAudio, for the default output and ALSA hardware devices. Its calls
// come from the user-interface thread; the mix callback runs on PortAudio's thread.
#pragma once

#include <memory>
#include <string>

#include "plugin_host/plugin_api.h"
#include "plugins/portaudio/device_settings.h"
#include "plugins/portaudio/headphone_session.h"
#include "plugins/portaudio/stream_buffering.h"
#include "plugins/portaudio/stream_session.h"

namespace axo::portaudio {

class PortAudioStreamer final : public AudioStreamer {
 public:
  explicit PortAudioStreamer(const DeviceSettingsSource& settings);
  ~PortAudioStreamer() override;

  // False, without hanging, when there is no device, it refuses the settings, or the driver
  // does not answer in time; a notice to the host names the device and the reason. A headphone
  // device that does not open only turns the headphone output off, with a notice to the host.
  bool Open() override;
  void Close() override;
  void Start(MixAudioFunc mix) override;
  // Returns once no further call of the mix function can arrive.
  void Halt() override;

 private:
  // Tells the host that `device` ("" when none was found) did not open and why; false.
  bool Refuse(const std::string& device, const std::string& reason) const;
  bool Initialize();
  bool OpenStream(const DeviceSettings& settings);
  // The ring the main stream feeds, with the headphone stream reading it open; null when off or
  // when the device did not open (the host is told why). False only when the driver hung.
  bool OpenHeadphones(const DeviceSettings& settings, const StreamBuffering& buffering,
                      std::shared_ptr<CueRing>* cue);
  // Opens an output stream with a deadline. `owner` keeps `*stream` and `user` alive for a
  // call that never returns; false when it did not return in time.
  bool OpenOutput(std::shared_ptr<void> owner, PaStream** stream, const PaStreamParameters& output,
                  double rate, unsigned long frames, PaStreamCallback* callback, void* user,
                  PaError* error);
  // Runs one PortAudio call on `stream` with a deadline; a missed deadline leaves the driver
  // wedged, and no further PortAudio call is made by this streamer.
  bool CallPortAudio(PaError (*call)(PaStream*), PaStream* stream, std::shared_ptr<void> owner);
  void StopStreams();
  void Abandon();

  const DeviceSettingsSource settings_;
  std::shared_ptr<StreamSession> session_;
  std::shared_ptr<HeadphoneSession> headphones_;
  bool initialized_ = false;
  bool running_ = false;
  bool wedged_ = false;
};

}  // namespace axo::portaudio
