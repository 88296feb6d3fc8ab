#include "tests/plugins/mp3/mp3_test_host.h"

namespace axo::mp3::testing {
namespace {

double g_device_rate = 44100.0;
double DeviceRate() { return g_device_rate; }

}  // namespace

HostServices HostAt(double device_rate) {
  g_device_rate = device_rate;
  HostServices host;
  host.device_samplerate = &DeviceRate;
  return host;
}

}  // namespace axo::mp3::testing
