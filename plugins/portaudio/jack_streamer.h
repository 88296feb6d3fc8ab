// The "audio_streamer" over JACK itself, for audio_system 1: four ports of AXO's own names, so the
// headphone pair reaches whatever the user patches cue_L and cue_R to. PortAudio's JACK road names
// its ports by number and connects every one of them to the system ports in turn.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "plugin_host/plugin_api.h"
#include "plugins/portaudio/device_settings.h"
#include "plugins/portaudio/stream_session.h"

namespace axo::portaudio {

class JackStreamer final : public AudioStreamer {
 public:
  explicit JackStreamer(const DeviceSettingsSource& settings);
  ~JackStreamer() override;

  // False, without hanging, when no JACK server answers or it runs at another rate than the
  // one set; the host is told which. A server that goes away later is reported to the host as a
  // lost output; the next Open connects anew.
  bool Open() override;
  void Close() override;
  void Start(MixAudioFunc mix) override;
  // Returns once no further call of the mix function can arrive.
  void Halt() override;

 private:
  static int Process(jack_nframes_t frames, void* self);
  // On a thread of JACK's: the server shut down or threw this client out.
  static void ServerGone(jack_status_t code, const char* reason, void* self);
  bool Refuse(const std::string& reason);
  void ConnectMainPair();

  const DeviceSettingsSource settings_;
  jack_client_t* client_ = nullptr;
  jack_port_t* ports_[4] = {};
  std::unique_ptr<StreamSession> session_;
  std::vector<float> interleaved_;  // one planned block of four channels
  bool active_ = false;
  bool wedged_ = false;
  // Set by ServerGone: the client may then only be closed.
  std::atomic<bool> server_gone_{false};
};

}  // namespace axo::portaudio
