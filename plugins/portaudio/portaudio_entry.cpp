// The entry point of ext/axo-portaudio.so: finds the device-setting host functions and registers
// the "audio_streamer" component.
#include "plugin_host/plugin_api.h"
#include "plugins/common/catch_all.h"
#include "plugins/portaudio/device_list.h"
#include "plugins/portaudio/device_settings.h"
#include "plugins/portaudio/output_chooser.h"

namespace axo::portaudio {
namespace {

// Written once by the entry point, before any streamer exists; read-only afterwards.
DeviceSettingsSource settings_source;

AudioStreamer* CreateStreamer() {
  return CatchAll(static_cast<AudioStreamer*>(nullptr),
                  [] { return new OutputChooser(settings_source); });
}

AudioStreamerRegistration registration{&CreateStreamer};
AudioDeviceListRegistration device_list{&ListOutputDevices};

}  // namespace
}  // namespace axo::portaudio

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  if (info == nullptr || info->version != axo::kPluginApiVersion || info->Register == nullptr ||
      info->GetFunc == nullptr || !axo::portaudio::settings_source.Find(*info))
    return 0;
  // The list is a convenience for axo-tool; the output does not depend on it.
  info->Register("audio_devices", &axo::portaudio::device_list);
  return info->Register("audio_streamer", &axo::portaudio::registration);
}
