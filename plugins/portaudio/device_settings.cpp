#include "device_settings.h"

#include <cmath>

namespace axo {

bool DeviceSettingsSource::Find(PluginInfo& info) {
  sample_rate = reinterpret_cast<host::GetAudioDeviceSamplerate>(
      info.GetFunc("AXO_GetAudioDeviceSamplerate"));
  bit_depth =
      reinterpret_cast<host::GetAudioDeviceBitDepth>(info.GetFunc("AXO_GetAudioDeviceBitDepth"));
  audio_system = reinterpret_cast<host::GetAudioSystem>(info.GetFunc("AXO_GetAudioSystem"));
  return sample_rate != nullptr && bit_depth != nullptr && audio_system != nullptr;
}

DeviceSettings DeviceSettingsSource::Read() const {
  DeviceSettings settings;
  const double rate = sample_rate();
  if (std::isfinite(rate) && rate >= 1000.0 && rate <= 768000.0) settings.sample_rate = rate;
  const int depth = bit_depth();
  if (depth >= 0 && depth <= 3) settings.bit_depth = depth;
  const int system = audio_system();
  if (system >= 0 && system <= 2) settings.audio_system = static_cast<AudioSystem>(system);
  return settings;
}

}  // namespace axo
