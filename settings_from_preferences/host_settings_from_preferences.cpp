#include "settings_from_preferences/host_settings_from_preferences.h"

namespace axo {

HostSettings HostSettingsFromPreferences(const Preferences& p) {
  HostSettings s;
  s.audio_device_samplerate = p.audio_device_samplerate();
  s.audio_device_bit_depth = p.audio_device_bit_depth();
  s.audio_system = p.audio_system();
  const DiskReadSettings read = p.disk_read_settings();
  s.disk_read = {read.mode, read.buffer_size, read.buffer_count};
  const DiskWriteSettings write = p.disk_write_settings();
  s.disk_write = {write.mode, write.buffer_size, write.buffers_min, write.buffers_max};
  s.disk_io_priority = p.disk_io_priority();
  s.disk_io_sleepstep = p.disk_io_sleepstep();
  s.antidote_bit_depth = p.antidote_bit_depth();
  const ResampleSettings resample = p.resample_settings();
  s.resample = {resample.interpolate, resample.filter_count, resample.sinc, resample.sinc_size,
                resample.sinc_interp_size};
  s.headphones_device = p.headphones_device();
  return s;
}

}  // namespace axo
