#include "settings_from_preferences/engine_settings_from_preferences.h"

#include <gtest/gtest.h>

namespace axo {
namespace {

// Every value differs from its default and from its neighbours, so a setting taken from the wrong
// key shows.
TEST(EngineSettingsFromPreferencesTest, EachSettingComesFromItsOwnKey) {
  Preferences preferences{""};
  ASSERT_TRUE(preferences.LoadFromText(R"({
    "audio_device_samplerate": 48000, "antidote_bit_depth": 3, "antidote_pre_allocate": 7.5,
    "ebur128_normalization": true, "ebur128_downward_only": false, "ebur128_reference": 2,
    "ebur128_mode": 3, "media_buffer_size": 345,
    "render_system_priority": "highest", "disk_io_priority": "idle",
    "render_system_sleepstep": 11, "disk_io_sleepstep": 13,
    "shift_step": 0.2, "tempo_step": 0.3, "shift_altstep": 0.04, "tempo_altstep": 0.05,
    "volume_step": 1.5, "auto_eject_track": true, "track_repeat": false,
    "master_gain_db": -2.5, "master_limiter": true, "master_limiter_ceiling_db": -1.5,
    "crossfader_curve": 1, "headphones_split": true
  })"));
  const EngineSettings s = EngineSettingsFromPreferences(preferences);
  EXPECT_EQ(s.sample_rate, 48000);
  EXPECT_EQ(s.storage_format, 3);
  EXPECT_EQ(s.pre_allocate_seconds, 7.5);
  EXPECT_TRUE(s.loudness.normalize);
  EXPECT_FALSE(s.loudness.downward_only);
  EXPECT_EQ(s.loudness.reference_lufs, -16);
  EXPECT_EQ(s.loudness.mode_flags, 15);
  EXPECT_EQ(s.buffer_ms, 345);
  EXPECT_EQ(s.render_priority, 2);
  EXPECT_EQ(s.disk_priority, -15);
  EXPECT_EQ(s.render_sleep_ms, 11);
  EXPECT_EQ(s.disk_sleep_ms, 13);
  EXPECT_EQ(s.shift_step, 0.2);
  EXPECT_EQ(s.tempo_step, 0.3);
  EXPECT_EQ(s.shift_altstep, 0.04);
  EXPECT_EQ(s.tempo_altstep, 0.05);
  EXPECT_EQ(s.volume_step_db, 1.5);
  EXPECT_TRUE(s.auto_eject);
  EXPECT_FALSE(s.track_repeat);
  EXPECT_EQ(s.master.gain_db, -2.5);
  EXPECT_TRUE(s.master.limiter);
  EXPECT_EQ(s.master.limiter_ceiling_db, -1.5);
  EXPECT_EQ(s.master.crossfader_curve, CrossfaderCurve::kCut);
  EXPECT_TRUE(s.master.headphones_split);
}

}  // namespace
}  // namespace axo
