// Picks the PortAudio device and channel count for an audio system. Needs PortAudio initialised.
#pragma once

#include <portaudio.h>

#include <string>

#include "plugins/portaudio/device_settings.h"

namespace axo::portaudio {

struct DeviceChoice {
  PaDeviceIndex device = paNoDevice;
  // 4 when the device offers a second stereo pair for headphones, else 2.
  int channels = 2;
};

// False when the audio system has no PortAudio output device (no sound card; JACK, which has
// an output of its own).
bool ChooseDevice(AudioSystem system, DeviceChoice* choice);

// The first device of that exact name with a stereo output, of any host API; paNoDevice if none.
PaDeviceIndex FindStereoOutput(const std::string& name);

}  // namespace axo::portaudio
