// The entry point of ext/axo-portaudio.so: finds the device-setting host functions and registers
// the "audio_streamer" component.
#include "device_settings.h"
#include "plugin_host/plugin_api.h"
#include "plugins/common/catch_all.h"
#include "portaudio_streamer.h"

namespace {

// Written once by the entry point, before any streamer exists; read-only afterwards.
axo::DeviceSettingsSource settings_source;

axo::AudioStreamer* CreateStreamer() {
  return axo::CatchAll(static_cast<axo::AudioStreamer*>(nullptr),
                       [] { return new axo::PortAudioStreamer(settings_source); });
}

axo::AudioStreamerRegistration registration{&CreateStreamer};

}  // namespace

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  if (info == nullptr || info->version != axo::kPluginApiVersion || info->Register == nullptr ||
      info->GetFunc == nullptr || !settings_source.Find(*info))
    return 0;
  return info->Register("audio_streamer", &registration);
}
