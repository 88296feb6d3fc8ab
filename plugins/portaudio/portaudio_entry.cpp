// The entry point of ext/axo-portaudio.so: finds the device-setting host functions and registers
// the "audio_streamer" component.
#include "plugin_host/plugin_api.h"
#include "plugins/common/catch_all.h"
#include "plugins/portaudio/device_settings.h"
#include "plugins/portaudio/portaudio_streamer.h"

namespace axo::portaudio {
namespace {

// Written once by the entry point, before any streamer exists; read-only afterwards.
DeviceSettingsSource settings_source;

AudioStreamer* CreateStreamer() {
  return CatchAll(static_cast<AudioStreamer*>(nullptr),
                  [] { return new PortAudioStreamer(settings_source); });
}

AudioStreamerRegistration registration{&CreateStreamer};

}  // namespace
}  // namespace axo::portaudio

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  if (info == nullptr || info->version != axo::kPluginApiVersion || info->Register == nullptr ||
      info->GetFunc == nullptr || !axo::portaudio::settings_source.Find(*info))
    return 0;
  return info->Register("audio_streamer", &axo::portaudio::registration);
}
