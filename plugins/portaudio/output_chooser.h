// The registered "audio_streamer": at each Open it follows audio_system, to JACK itself for 1 and
// to PortAudio otherwise, and passes every call on to that output.
#pragma once

#include <memory>

#include "plugin_host/plugin_api.h"
#include "plugins/portaudio/device_settings.h"

namespace axo::portaudio {

class OutputChooser final : public AudioStreamer {
 public:
  explicit OutputChooser(const DeviceSettingsSource& settings);

  bool Open() override;
  void Close() override;
  void Start(MixAudioFunc mix) override;
  void Halt() override;

 private:
  const DeviceSettingsSource settings_;
  // Kept across Close, so an output that knows its driver is wedged is not replaced by one that
  // would try it again.
  std::unique_ptr<AudioStreamer> output_;
  bool jack_ = false;
};

}  // namespace axo::portaudio
