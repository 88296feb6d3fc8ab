// Host services for driving an input format directly: the device rate is the test's choice, the
// disk and resample settings are the defaults. The rate of the latest call is the one answered.
#pragma once

#include "plugins/common/host_services.h"

namespace axo::testing {

inline double g_host_device_rate = 48000.0;

inline HostServices HostAt(double device_rate) {
  g_host_device_rate = device_rate;
  HostServices host;
  host.device_samplerate = [] { return g_host_device_rate; };
  return host;
}

}  // namespace axo::testing
