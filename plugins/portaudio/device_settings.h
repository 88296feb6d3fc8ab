// The device settings the host offers through its host functions.
#pragma once

#include <string>

#include "plugin_host/plugin_api.h"

namespace axo::portaudio {

// Which road to the device: 0 the default output (ALSA "default", reaching PulseAudio or
// PipeWire), 1 JACK, 2 an ALSA hardware device opened directly.
enum class AudioSystem { kDefault = 0, kJack = 1, kAlsaHardware = 2 };

struct DeviceSettings {
  double sample_rate = 44100.0;
  int bit_depth = 0;
  AudioSystem audio_system = AudioSystem::kDefault;
  // The second stereo device for channels 3-4; empty when off.
  std::string headphones_device;
};

// The host functions behind the settings, found once by the entry point.
struct DeviceSettingsSource {
  host::GetAudioDeviceSamplerate sample_rate = nullptr;
  host::GetAudioDeviceBitDepth bit_depth = nullptr;
  host::GetAudioSystem audio_system = nullptr;
  // Optional: a host without them has no headphone device, no notices and no word of a lost
  // output.
  host::GetHeadphonesDevice headphones_device = nullptr;
  host::ReportAudioNotice report_notice = nullptr;
  host::ReportAudioOutputLost report_output_lost = nullptr;

  // False, changing nothing, when the host lacks one of the three device functions.
  bool Find(PluginInfo& info);
  // Asks the host now; out-of-range answers become the defaults above.
  DeviceSettings Read() const;
  void Notify(const std::string& text) const;
  // Any thread: the open output stopped by itself.
  void OutputLost(const std::string& reason) const;
};

}  // namespace axo::portaudio
