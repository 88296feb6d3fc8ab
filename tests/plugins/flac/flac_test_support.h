// Shared by the FLAC plug-in tests: host settings, reading a source to its end, and what
// libFLAC's own decoding of a file should be delivered as.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin_host/plugin_api.h"
#include "plugins/common/host_services.h"
#include "tests/fixtures/flac_fixture.h"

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

// Every double until the first 0, with `count` doubles asked per call; stops after `limit` calls
// so that a source that never ends fails the test instead of hanging it.
inline std::vector<double> ReadToEnd(MediaSource& source, int count = 4096, int limit = 1000000) {
  std::vector<double> all, buffer(static_cast<size_t>(count));
  for (int call = 0; call < limit; ++call) {
    const int n = source.ReadSamples(buffer.data(), count);
    if (n == 0) return all;
    all.insert(all.end(), buffer.begin(), buffer.begin() + n);
  }
  ADD_FAILURE() << "the source never ended";
  return all;
}

// The delivered form of libFLAC's output: first two channels (mono on both), value x 2^-(bits-1).
inline std::vector<double> DeliveredForm(const fixtures::ReferenceDecode& reference, int bits) {
  std::vector<double> out;
  const double scale = std::ldexp(1.0, 1 - bits);
  // Every frame of a fixture has the stream's channel count.
  const unsigned channels = reference.frame_channels.empty() ? 1 : reference.frame_channels[0];
  for (size_t at = 0; at + channels <= reference.samples.size(); at += channels) {
    out.push_back(reference.samples[at] * scale);
    out.push_back(reference.samples[at + (channels >= 2 ? 1 : 0)] * scale);
  }
  return out;
}

}  // namespace axo::testing
