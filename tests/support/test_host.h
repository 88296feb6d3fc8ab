// Host functions for driving an input format directly, with the device rate, read mode and sinc
// size of the test that runs.
#pragma once

#include "plugins/common/host_services.h"

namespace axo::testing {

// Host functions without context: the values of the test that runs.
struct TestHost {
  static inline double device_rate = 44100.0;
  static inline int read_mode = 2;
  static inline int resample_sinc_size = 64;

  static double DeviceRate() { return device_rate; }
  static void ReadMode(int* mode, int* size, int* count) {
    *mode = read_mode;
    *size = 262144;
    *count = 3;
  }
  static void ResampleMode(bool* interpolate, int* filters, bool* sinc, int* size, int* interp) {
    *interpolate = true;
    *filters = 1;
    *sinc = resample_sinc_size >= 4;
    *size = resample_sinc_size;
    *interp = resample_sinc_size / 2;
  }
  static HostServices Services(double rate, int mode = 2) {
    device_rate = rate;
    read_mode = mode;
    return HostServices{DeviceRate, ReadMode, ResampleMode};
  }
};

}  // namespace axo::testing
