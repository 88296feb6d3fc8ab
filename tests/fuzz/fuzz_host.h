// The host functions an input plug-in asks for, answered from the fuzz input's first byte so that
// one target covers the device rates, the read modes and both resampler kinds.
#pragma once

#include <cstdint>

#include "plugins/common/host_services.h"

namespace fuzz_host {

inline double g_device_rate = 44100.0;
inline int g_read_mode = 2;
inline bool g_sinc = true;

inline double DeviceRate() { return g_device_rate; }
inline void ReadMode(int* mode, int* size, int* count) {
  *mode = g_read_mode;
  *size = 8192;
  *count = 2;
}
inline void ResampleMode(bool* interpolate, int* filters, bool* sinc, int* size, int* interp) {
  *interpolate = true;
  *filters = 1;
  *sinc = g_sinc;
  *size = 16;
  *interp = 8;
}

// Bit 0: 48 kHz or 44.1 kHz; bits 1-2: read mode -1..2; bit 3: linear instead of sinc.
inline axo::HostServices FromSelector(uint8_t selector) {
  g_device_rate = (selector & 1) ? 48000.0 : 44100.0;
  g_read_mode = (selector >> 1) % 4 - 1;
  g_sinc = (selector & 8) == 0;
  return axo::HostServices{DeviceRate, ReadMode, ResampleMode};
}

}  // namespace fuzz_host
