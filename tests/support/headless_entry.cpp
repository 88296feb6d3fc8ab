// The entry point of the headless test output: registers it as the "audio_streamer".
#include <new>

#include "headless_output.h"
#include "plugin_host/plugin_api.h"

namespace {

// Written once by the entry point, before any output exists.
axo::host::GetAudioDeviceSamplerate sample_rate_function = nullptr;

axo::AudioStreamer* CreateOutput() {
  return new (std::nothrow) axo::HeadlessOutput(sample_rate_function);
}

axo::AudioStreamerRegistration registration{&CreateOutput};

}  // namespace

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  if (info == nullptr || info->version != axo::kPluginApiVersion || info->Register == nullptr ||
      info->GetFunc == nullptr)
    return 0;
  sample_rate_function = reinterpret_cast<axo::host::GetAudioDeviceSamplerate>(
      info->GetFunc("AXO_GetAudioDeviceSamplerate"));
  if (sample_rate_function == nullptr) return 0;
  return info->Register("audio_streamer", &registration);
}
