// The "audio_devices" registration: PortAudio's output devices, by the names a headphones_device
// setting matches.
#pragma once

#include "plugin_host/plugin_api.h"

namespace axo::portaudio {

int ListOutputDevices(void (*each)(const AudioDeviceInfo* device, void* context), void* context);

}  // namespace axo::portaudio
