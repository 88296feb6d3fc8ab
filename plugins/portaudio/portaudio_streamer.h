// The "audio_streamer" component over PortAudio. Its calls come from the user-interface thread;
// the mix callback runs on PortAudio's thread.
#pragma once

#include <memory>

#include "plugin_host/plugin_api.h"
#include "plugins/portaudio/device_settings.h"
#include "plugins/portaudio/stream_session.h"

namespace axo::portaudio {

class PortAudioStreamer final : public AudioStreamer {
 public:
  explicit PortAudioStreamer(const DeviceSettingsSource& settings);
  ~PortAudioStreamer() override;

  // False, without hanging, when there is no device, it refuses the settings, or the driver
  // does not answer in time.
  bool Open() override;
  void Close() override;
  void Start(MixAudioFunc mix) override;
  // Returns once no further call of the mix function can arrive.
  void Halt() override;

 private:
  bool Initialize();
  bool OpenStream(const DeviceSettings& settings);
  // Runs one PortAudio call with a deadline; a missed deadline leaves the driver wedged, and no
  // further PortAudio call is made by this streamer.
  bool CallPortAudio(PaError (*call)(PaStream*));
  void Abandon();

  const DeviceSettingsSource settings_;
  std::shared_ptr<StreamSession> session_;
  bool initialized_ = false;
  bool running_ = false;
  bool wedged_ = false;
};

}  // namespace axo::portaudio
