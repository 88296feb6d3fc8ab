// An audio output that lists its devices and has none, as on a machine without any.
#include "plugin_host/plugin_api.h"

namespace {

int ListNoDevices(void (*)(const axo::AudioDeviceInfo*, void*), void*) { return 1; }

axo::AudioDeviceListRegistration registration{&ListNoDevices};

}  // namespace

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void*,
                                                                       axo::PluginInfo* info) {
  if (info == nullptr || info->version != axo::kPluginApiVersion || info->Register == nullptr)
    return 0;
  return info->Register("audio_devices", &registration);
}
