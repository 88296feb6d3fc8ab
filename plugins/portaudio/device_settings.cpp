#include "plugins/portaudio/device_settings.h"

#include <cmath>

namespace axo::portaudio {

bool DeviceSettingsSource::Find(PluginInfo& info) {
  const auto rate = reinterpret_cast<host::GetAudioDeviceSamplerate>(
      info.GetFunc("AXO_GetAudioDeviceSamplerate"));
  const auto depth =
      reinterpret_cast<host::GetAudioDeviceBitDepth>(info.GetFunc("AXO_GetAudioDeviceBitDepth"));
  const auto system = reinterpret_cast<host::GetAudioSystem>(info.GetFunc("AXO_GetAudioSystem"));
  if (rate == nullptr || depth == nullptr || system == nullptr) return false;
  sample_rate = rate;
  bit_depth = depth;
  audio_system = system;
  headphones_device =
      reinterpret_cast<host::GetHeadphonesDevice>(info.GetFunc("AXO_GetHeadphonesDevice"));
  report_notice = reinterpret_cast<host::ReportAudioNotice>(info.GetFunc("AXO_ReportAudioNotice"));
  report_output_lost =
      reinterpret_cast<host::ReportAudioOutputLost>(info.GetFunc("AXO_ReportAudioOutputLost"));
  return true;
}

DeviceSettings DeviceSettingsSource::Read() const {
  DeviceSettings settings;
  const double rate = sample_rate();
  if (std::isfinite(rate) && rate >= 1000.0 && rate <= 768000.0) settings.sample_rate = rate;
  const int depth = bit_depth();
  if (depth >= 0 && depth <= 3) settings.bit_depth = depth;
  const int system = audio_system();
  if (system >= 0 && system <= 2) settings.audio_system = static_cast<AudioSystem>(system);
  const char* phones = headphones_device != nullptr ? headphones_device() : nullptr;
  if (phones != nullptr) settings.headphones_device = phones;
  return settings;
}

void DeviceSettingsSource::Notify(const std::string& text) const {
  if (report_notice != nullptr) report_notice(text.c_str());
}

void DeviceSettingsSource::OutputLost(const std::string& reason) const {
  if (report_output_lost != nullptr) report_output_lost(reason.c_str());
}

}  // namespace axo::portaudio
