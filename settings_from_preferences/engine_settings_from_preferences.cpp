#include "settings_from_preferences/engine_settings_from_preferences.h"

namespace axo {

EngineSettings EngineSettingsFromPreferences(const Preferences& p) {
  EngineSettings s;
  s.sample_rate = p.audio_device_samplerate();
  s.storage_format = p.antidote_bit_depth();
  s.pre_allocate_seconds = p.antidote_pre_allocate();
  s.loudness.normalize = p.ebur128_normalization();
  s.loudness.downward_only = p.ebur128_downward_only();
  s.loudness.reference_lufs = p.ebur128_reference();
  s.loudness.mode_flags = p.ebur128_mode();
  s.buffer_ms = p.media_buffer_size();
  s.render_priority = p.render_system_priority();
  s.disk_priority = p.disk_io_priority();
  s.render_sleep_ms = p.render_system_sleepstep();
  s.disk_sleep_ms = p.disk_io_sleepstep();
  s.shift_step = p.shift_step();
  s.tempo_step = p.tempo_step();
  s.shift_altstep = p.shift_altstep();
  s.tempo_altstep = p.tempo_altstep();
  s.volume_step_db = p.volume_step();
  s.auto_eject = p.auto_eject_track();
  s.track_repeat = p.track_repeat();
  s.master.gain_db = p.master_gain_db();
  s.master.limiter = p.master_limiter();
  s.master.limiter_ceiling_db = p.master_limiter_ceiling_db();
  s.master.crossfader_curve =
      p.crossfader_curve() == 1 ? CrossfaderCurve::kCut : CrossfaderCurve::kConstantPower;
  s.master.headphones_split = p.headphones_split();
  return s;
}

}  // namespace axo
