// What the host functions answer plug-ins. Start-up fills it from the preferences; a default
// object answers what an empty preferences file gives.
#pragma once

#include <string>

namespace axo {

struct HostSettings {
  struct DiskRead {
    int mode = 2;
    int buffer_size = 262144;
    int buffer_count = 3;
    bool operator==(const DiskRead&) const = default;
  };
  struct DiskWrite {
    int mode = 1;
    int buffer_size = 65536;
    int buffers_min = 16;
    int buffers_max = 128;
    bool operator==(const DiskWrite&) const = default;
  };
  struct Resample {
    bool interpolate = true;
    int filter_count = 1;
    bool sinc = true;
    int sinc_size = 64;
    int sinc_interp_size = 32;
    bool operator==(const Resample&) const = default;
  };

  double audio_device_samplerate = 44100;
  int audio_device_bit_depth = 0;
  int audio_system = 0;
  DiskRead disk_read;
  DiskWrite disk_write;
  int disk_io_priority = 0;
  int disk_io_sleepstep = 20;
  int antidote_bit_depth = 0;
  Resample resample;
  std::string headphones_device;

  bool operator==(const HostSettings&) const = default;
};

}  // namespace axo
