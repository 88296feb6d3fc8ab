#include "plugins/portaudio/device_choice.h"

#include <cstring>

namespace axo::portaudio {
namespace {

int OutputChannels(PaDeviceIndex device) {
  const PaDeviceInfo* info = device >= 0 ? Pa_GetDeviceInfo(device) : nullptr;
  return info != nullptr ? info->maxOutputChannels : 0;
}

const PaHostApiInfo* HostApi(PaHostApiTypeId type) {
  const PaHostApiIndex index = Pa_HostApiTypeIdToHostApiIndex(type);
  return index >= 0 ? Pa_GetHostApiInfo(index) : nullptr;
}

// The first output device of a host API whose name passes `match`.
template <typename Match>
PaDeviceIndex FindDevice(PaHostApiTypeId type, Match match) {
  const PaHostApiIndex api = Pa_HostApiTypeIdToHostApiIndex(type);
  if (api < 0) return paNoDevice;
  const PaHostApiInfo* info = Pa_GetHostApiInfo(api);
  for (int i = 0; info != nullptr && i < info->deviceCount; ++i) {
    const PaDeviceIndex device = Pa_HostApiDeviceIndexToDeviceIndex(api, i);
    const PaDeviceInfo* dev = device >= 0 ? Pa_GetDeviceInfo(device) : nullptr;
    if (dev != nullptr && dev->maxOutputChannels >= 2 && match(dev->name)) return device;
  }
  return paNoDevice;
}

PaDeviceIndex DefaultOutput() {
  // ALSA's "default" is the road to PulseAudio or PipeWire; PortAudio's own default may be a
  // hardware device that the sound server holds busy.
  const PaDeviceIndex alsa_default =
      FindDevice(paALSA, [](const char* name) { return std::strcmp(name, "default") == 0; });
  if (alsa_default != paNoDevice) return alsa_default;
  const PaHostApiInfo* alsa = HostApi(paALSA);
  if (alsa != nullptr && alsa->defaultOutputDevice >= 0) return alsa->defaultOutputDevice;
  return Pa_GetDefaultOutputDevice();
}

PaDeviceIndex AlsaHardwareOutput() {
  return FindDevice(paALSA, [](const char* name) { return std::strstr(name, "(hw:") != nullptr; });
}

}  // namespace

bool ChooseDevice(AudioSystem system, DeviceChoice* choice) {
  PaDeviceIndex device = paNoDevice;
  switch (system) {
    case AudioSystem::kDefault:
      device = DefaultOutput();
      break;
    case AudioSystem::kJack:
      break;  // JACK has an output of its own
    case AudioSystem::kAlsaHardware:
      device = AlsaHardwareOutput();
      break;
  }
  const int channels = OutputChannels(device);
  if (channels < 2) return false;
  choice->device = device;
  // A sound server's virtual device reports dozens of channels whatever the speakers are, so
  // only hardware channels count as a real second pair.
  choice->channels = system != AudioSystem::kDefault && channels >= 4 ? 4 : 2;
  return true;
}

PaDeviceIndex FindStereoOutput(const std::string& name) {
  for (PaHostApiIndex api = 0; api < Pa_GetHostApiCount(); ++api) {
    const PaDeviceIndex device = FindDevice(
        Pa_GetHostApiInfo(api)->type, [&](const char* candidate) { return name == candidate; });
    if (device != paNoDevice) return device;
  }
  return paNoDevice;
}

}  // namespace axo::portaudio
