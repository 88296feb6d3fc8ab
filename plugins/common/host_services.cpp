#include "plugins/common/host_services.h"

namespace axo {

double HostServices::DeviceRate() const {
  return device_samplerate != nullptr ? device_samplerate() : 48000.0;
}

HostReadMode HostServices::ReadSettings() const {
  HostReadMode settings;
  if (disk_read_mode != nullptr) {
    disk_read_mode(&settings.mode, &settings.buffer_size, &settings.buffer_count);
  }
  return settings;
}

HostResampleMode HostServices::Resample() const {
  HostResampleMode settings;
  if (resample_mode != nullptr) {
    resample_mode(&settings.interpolate, &settings.filter_count, &settings.sinc,
                  &settings.sinc_size, &settings.sinc_interp_size);
  }
  return settings;
}

}  // namespace axo
