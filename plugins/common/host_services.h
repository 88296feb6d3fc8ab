// The three host functions an input plug-in asks for, and the settings they answer.
#pragma once

#include "plugin_host/plugin_api.h"

namespace axo {

// The answers of GetDiskReadMode and GetResampleMode as a plug-in keeps them.
struct HostReadMode {
  int mode = 2;
  int buffer_size = 262144;
  int buffer_count = 3;
};

struct HostResampleMode {
  bool interpolate = true;
  int filter_count = 1;
  bool sinc = true;
  int sinc_size = 64;
  int sinc_interp_size = 32;
};

// Copied by value into each object at opening; a missing function answers the defaults above
// (and 48000 Hz), so tests can leave out what they do not exercise.
struct HostServices {
  host::GetAudioDeviceSamplerate device_samplerate = nullptr;
  host::GetDiskReadMode disk_read_mode = nullptr;
  host::GetResampleMode resample_mode = nullptr;

  double DeviceRate() const;
  HostReadMode ReadSettings() const;
  HostResampleMode Resample() const;
};

// The plug-in-wide copy, written once by RunInputPluginEntry before any object exists.
const HostServices& PluginHost();

}  // namespace axo
