#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "preferences/preferences.h"
#include "preferences/preferences_texts.h"

namespace axo {
namespace {

std::unique_ptr<Preferences> Parsed(const std::string& members) {
  auto preferences = std::make_unique<Preferences>("");
  EXPECT_TRUE(preferences->LoadFromText("{" + members + "}")) << members;
  return preferences;
}

template <typename T>
struct Case {
  std::string members;  // the object's members, without braces
  std::function<T(const Preferences&)> accessor;
  T expected;
};

template <typename T>
void ExpectAll(const std::vector<Case<T>>& cases) {
  for (const Case<T>& c : cases) {
    Preferences preferences{""};
    ASSERT_TRUE(preferences.LoadFromText("{" + c.members + "}")) << c.members;
    EXPECT_EQ(c.accessor(preferences), c.expected) << c.members;
  }
}

#define ACCESSOR(name) [](const Preferences& p) { return p.name(); }

TEST(PreferenceAccessorsTest, IntegerKeysTakeTheTruncatedValueInTheirRange) {
  ExpectAll<int>({
      {"\"media_buffer_size\": 0", ACCESSOR(media_buffer_size), 200},
      {"\"media_buffer_size\": 50.9", ACCESSOR(media_buffer_size), 50},
      {"\"media_buffer_size\": 0.5", ACCESSOR(media_buffer_size), 200},  // integer value 0
      {"\"media_buffer_size\": -3", ACCESSOR(media_buffer_size), 200},
      {"\"media_buffer_size\": 1e300", ACCESSOR(media_buffer_size), 2147483647},  // saturated
      {"\"media_buffer_size\": \"300\"", ACCESSOR(media_buffer_size), 200},       // not a number
      {"\"render_system_sleepstep\": 0", ACCESSOR(render_system_sleepstep), 0},
      {"\"render_system_sleepstep\": -1", ACCESSOR(render_system_sleepstep), 20},
      {"\"render_system_sleepstep\": -0.9", ACCESSOR(render_system_sleepstep), 0},
      {"\"disk_io_sleepstep\": 7", ACCESSOR(disk_io_sleepstep), 7},
      {"\"disk_io_sleepstep\": -1", ACCESSOR(disk_io_sleepstep), 20},
      {"\"disk_io_sleepstep\": 2147483647", ACCESSOR(disk_io_sleepstep), 2147483647},
      {"\"audio_system\": 2", ACCESSOR(audio_system), 2},
      {"\"audio_system\": 3", ACCESSOR(audio_system), 0},
      {"\"audio_system\": -1", ACCESSOR(audio_system), 0},
      {"\"audio_system\": 1", ACCESSOR(audio_system), 1},
      {"\"audio_device_bit_depth\": -1", ACCESSOR(audio_device_bit_depth), 0},
      {"\"audio_device_bit_depth\": 3.7", ACCESSOR(audio_device_bit_depth), 3},
      {"\"audio_device_bit_depth\": 4", ACCESSOR(audio_device_bit_depth), 0},
      {"\"audio_device_bit_depth\": 2", ACCESSOR(audio_device_bit_depth), 2},
      {"\"disk_read_mode\": 0", ACCESSOR(disk_read_mode), 0},
      {"\"disk_read_mode\": -1", ACCESSOR(disk_read_mode), -1},
      {"\"disk_read_mode\": 3", ACCESSOR(disk_read_mode), 2},
      {"\"disk_read_mode\": -2", ACCESSOR(disk_read_mode), 2},
      {"\"read_buffer_size\": 1", ACCESSOR(read_buffer_size), 1},
      {"\"read_buffer_size\": 0", ACCESSOR(read_buffer_size), 262144},
      {"\"read_buffers\": 1", ACCESSOR(read_buffers), 1},
      {"\"read_buffers\": 0", ACCESSOR(read_buffers), 3},
      {"\"disk_write_mode\": 0", ACCESSOR(disk_write_mode), 0},
      {"\"disk_write_mode\": 4", ACCESSOR(disk_write_mode), 1},
      {"\"disk_write_mode\": 3", ACCESSOR(disk_write_mode), 3},
      {"\"disk_write_mode\": -1", ACCESSOR(disk_write_mode), 1},
      {"\"write_buffer_size\": -5", ACCESSOR(write_buffer_size), 65536},
      {"\"write_buffer_size\": 0", ACCESSOR(write_buffer_size), 65536},
      {"\"write_buffer_size\": 1", ACCESSOR(write_buffer_size), 1},
      {"\"write_buffers_max\": 0", ACCESSOR(write_buffers_max), 128},
      {"\"write_buffers_max\": 1", ACCESSOR(write_buffers_max), 1},
      {"\"write_buffers_min\": 1", ACCESSOR(write_buffers_min), 1},
      {"\"write_buffers_min\": 200, \"write_buffers_max\": 64", ACCESSOR(write_buffers_min), 64},
      {"\"write_buffers_min\": 200, \"write_buffers_max\": 64", ACCESSOR(write_buffers_max), 64},
      {"\"write_buffers_min\": 200", ACCESSOR(write_buffers_min), 128},
      {"\"write_buffers_min\": 0", ACCESSOR(write_buffers_min), 16},
      {"\"resample_mode\": 2.9", ACCESSOR(resample_mode), 2},
      {"\"resample_mode\": 6", ACCESSOR(resample_mode), 6},
      {"\"resample_mode\": 7", ACCESSOR(resample_mode), 2},
      {"\"resample_mode\": 0", ACCESSOR(resample_mode), 0},
      {"\"resample_mode\": -1", ACCESSOR(resample_mode), 2},
      {"\"antidote_bit_depth\": 4", ACCESSOR(antidote_bit_depth), 4},
      {"\"antidote_bit_depth\": 5", ACCESSOR(antidote_bit_depth), 0},
      {"\"antidote_bit_depth\": -1", ACCESSOR(antidote_bit_depth), 0},
      {"\"antidote_bit_depth\": 1", ACCESSOR(antidote_bit_depth), 1},
      {"\"media_library_query_limit\": -1", ACCESSOR(media_library_query_limit), -1},
      {"\"media_library_query_limit\": 0", ACCESSOR(media_library_query_limit), 0},
      {"\"media_library_query_limit\": -1e20", ACCESSOR(media_library_query_limit),
       -2147483647 - 1},
      {"\"media_library_query_limit\": null", ACCESSOR(media_library_query_limit), 300},
      {"\"ebur128_mode\": 0", ACCESSOR(ebur128_mode), 1},
      {"\"ebur128_mode\": 2", ACCESSOR(ebur128_mode), 7},
      {"\"ebur128_mode\": 5.5", ACCESSOR(ebur128_mode), 63},
      {"\"ebur128_mode\": 6", ACCESSOR(ebur128_mode), 5},
      {"\"ebur128_mode\": -1", ACCESSOR(ebur128_mode), 5},
      {"\"ebur128_mode\": 1", ACCESSOR(ebur128_mode), 3},
      {"\"ebur128_mode\": 3", ACCESSOR(ebur128_mode), 15},
      {"\"ebur128_mode\": 4", ACCESSOR(ebur128_mode), 31},
      {"\"ebur128_mode\": \"2\"", ACCESSOR(ebur128_mode), 5},
      {"", ACCESSOR(ebur128_mode), 5},
      {"\"crossfader_curve\": 1", ACCESSOR(crossfader_curve), 1},
      {"\"crossfader_curve\": 1.9", ACCESSOR(crossfader_curve), 1},
      {"\"crossfader_curve\": 2", ACCESSOR(crossfader_curve), 0},
      {"\"crossfader_curve\": \"cut\"", ACCESSOR(crossfader_curve), 0},
      {"", ACCESSOR(crossfader_curve), 0},
  });
}

TEST(PreferenceAccessorsTest, NumberKeysAnswerTheFullValue) {
  ExpectAll<double>({
      {"\"audio_device_samplerate\": 44100.5", ACCESSOR(audio_device_samplerate), 44100.5},
      {"\"audio_device_samplerate\": 44000", ACCESSOR(audio_device_samplerate), 44100},
      {"\"audio_device_samplerate\": 192000", ACCESSOR(audio_device_samplerate), 192000},
      {"\"audio_device_samplerate\": 7999.9", ACCESSOR(audio_device_samplerate), 44100},
      {"\"audio_device_samplerate\": 8000.9", ACCESSOR(audio_device_samplerate), 8000.9},
      {"\"shift_step\": -3.25", ACCESSOR(shift_step), -3.25},
      {"\"tempo_step\": 0", ACCESSOR(tempo_step), 0},
      {"\"shift_altstep\": true", ACCESSOR(shift_altstep), 0.01},
      {"\"tempo_altstep\": 1e-9", ACCESSOR(tempo_altstep), 1e-9},
      {"\"volume_step\": 0.5", ACCESSOR(volume_step), 0.5},
      {"\"antidote_pre_allocate\": 2.5", ACCESSOR(antidote_pre_allocate), 2.5},
      {"\"antidote_pre_allocate\": -0.5", ACCESSOR(antidote_pre_allocate),
       -0.5},  // integer value 0
      {"\"antidote_pre_allocate\": -1", ACCESSOR(antidote_pre_allocate), 0.0},
      {"\"ebur128_reference\": 1", ACCESSOR(ebur128_reference), -18},
      {"\"ebur128_reference\": 4", ACCESSOR(ebur128_reference), -11},
      {"\"ebur128_reference\": 5", ACCESSOR(ebur128_reference), -23},
      {"\"ebur128_reference\": -1", ACCESSOR(ebur128_reference), -23},
      {"\"ebur128_reference\": 2", ACCESSOR(ebur128_reference), -16},
      {"\"ebur128_reference\": 3", ACCESSOR(ebur128_reference), -14},
      {"\"ebur128_reference\": \"2\"", ACCESSOR(ebur128_reference), -23},
      {"\"master_gain_db\": -4.5", ACCESSOR(master_gain_db), -4.5},
      {"\"master_gain_db\": 12", ACCESSOR(master_gain_db), 12},
      {"\"master_gain_db\": 12.5", ACCESSOR(master_gain_db), 0},
      {"\"master_gain_db\": -61", ACCESSOR(master_gain_db), 0},
      {"\"master_gain_db\": \"-6\"", ACCESSOR(master_gain_db), 0},
      {"", ACCESSOR(master_gain_db), 0},
      {"\"master_limiter_ceiling_db\": -1", ACCESSOR(master_limiter_ceiling_db), -1},
      {"\"master_limiter_ceiling_db\": 0", ACCESSOR(master_limiter_ceiling_db), 0},
      {"\"master_limiter_ceiling_db\": 0.1", ACCESSOR(master_limiter_ceiling_db), -0.3},
      {"\"master_limiter_ceiling_db\": -20.5", ACCESSOR(master_limiter_ceiling_db), -0.3},
      {"", ACCESSOR(master_limiter_ceiling_db), -0.3},
  });
}

TEST(PreferenceAccessorsTest, BooleanKeysChangeOnlyForTheOtherBoolean) {
  ExpectAll<bool>({
      {"\"track_repeat\": 1", ACCESSOR(track_repeat), false},
      {"\"track_repeat\": true", ACCESSOR(track_repeat), true},
      {"\"curses_preferences\": 0", ACCESSOR(curses_preferences), true},
      {"\"curses_preferences\": false", ACCESSOR(curses_preferences), false},
      {"\"curses_right_focus\": null", ACCESSOR(curses_right_focus), true},
      {"\"auto_eject_track\": \"true\"", ACCESSOR(auto_eject_track), false},
      {"\"ask_exit\": true", ACCESSOR(ask_exit), true},
      {"\"ebur128_normalization\": true", ACCESSOR(ebur128_normalization), true},
      {"\"ebur128_downward_only\": false", ACCESSOR(ebur128_downward_only), false},
      {"\"preserve_current_directory\": [false]", ACCESSOR(preserve_current_directory), true},
      // the first of two members with one name counts, and names compare case-sensitively
      {"\"ask_exit\": true, \"ask_exit\": false", ACCESSOR(ask_exit), true},
      {"\"Ask_Exit\": true", ACCESSOR(ask_exit), false},
      {"\"master_limiter\": true", ACCESSOR(master_limiter), true},
      {"\"master_limiter\": 1", ACCESSOR(master_limiter), false},
      {"\"headphones_split\": true", ACCESSOR(headphones_split), true},
      {"\"headphones_split\": \"yes\"", ACCESSOR(headphones_split), false},
      {"", ACCESSOR(headphones_split), false},
  });
}

TEST(PreferenceAccessorsTest, StringKeysReadPriorityNamesAndColours) {
  ExpectAll<int>({
      {"\"disk_io_priority\": \"idle\"", ACCESSOR(disk_io_priority), -15},
      {"\"disk_io_priority\": \"below_normal\"", ACCESSOR(disk_io_priority), -1},
      {"\"disk_io_priority\": \"above_normal\"", ACCESSOR(disk_io_priority), 1},
      {"\"disk_io_priority\": \"highest\"", ACCESSOR(disk_io_priority), 2},
      {"\"disk_io_priority\": \"Highest\"", ACCESSOR(disk_io_priority), 0},
      {"\"disk_io_priority\": 2", ACCESSOR(disk_io_priority), 0},
      {"\"render_system_priority\": \"time_critical\"", ACCESSOR(render_system_priority), 15},
      {"\"render_system_priority\": \"\"", ACCESSOR(render_system_priority), 0},
      {"\"text_color\": \"ff0000\"", ACCESSOR(text_color), 0xFF0000},
      {"\"text_color\": \"FFFFFF\"", ACCESSOR(text_color), 0xFFFFFF},
      {"\"text_color\": \"ff000\"", ACCESSOR(text_color), 0xC0C0C0},
      {"\"text_color\": \"ff00000\"", ACCESSOR(text_color), 0xC0C0C0},
      {"\"text_color\": \"12zz56\"", ACCESSOR(text_color), 0x12},
      {"\"text_color\": \"zz0000\"", ACCESSOR(text_color), 0},
      {"\"text_color\": \"-00001\"", ACCESSOR(text_color), 0xC0C0C0},
      {"\"text_color\": 16711680", ACCESSOR(text_color), 0xC0C0C0},
      {"\"background_color\": \"00ff00\"", ACCESSOR(background_color), 0x00FF00},
      {"\"background_color\": \"abc\"", ACCESSOR(background_color), 0},
  });
}

TEST(PreferenceAccessorsTest, PathListsKeepOnlyTheStringElements) {
  using Paths = std::vector<std::string>;
  ExpectAll<Paths>({
      {"\"media_library_paths\": [\"/a\", 5, \"/b\"]", ACCESSOR(media_library_paths),
       Paths{"/a", "/b"}},
      {"\"media_library_paths\": []", ACCESSOR(media_library_paths), Paths{}},
      {"\"media_library_paths\": \"/a\"", ACCESSOR(media_library_paths), Paths{}},
      {"\"media_library_paths\": [[\"/nested\"], {\"x\": \"/y\"}, null, \"/c d\"]",
       ACCESSOR(media_library_paths), Paths{"/c d"}},
      {"\"midi_inputs\": [\"Pad*\", 1, \"Keys:Keys MIDI 1 20:0\"]", ACCESSOR(midi_inputs),
       Paths{"Pad*", "Keys:Keys MIDI 1 20:0"}},
      {"\"midi_inputs\": \"Pad*\"", ACCESSOR(midi_inputs), Paths{}},
  });
}

TEST(PreferenceAccessorsTest, ATopLevelValueThatIsNoObjectGivesEveryDefault) {
  Preferences preferences{""};
  ASSERT_TRUE(preferences.LoadFromText("[{\"media_buffer_size\": 5}]"));
  EXPECT_EQ(preferences.media_buffer_size(), 200);
  EXPECT_TRUE(preferences.curses_preferences());
}

TEST(PreferenceAccessorsTest, GroupedSettingsFollowTheirKeys) {
  auto read = Parsed("\"disk_read_mode\": 0, \"read_buffer_size\": 8192, \"read_buffers\": 0");
  DiskReadSettings disk_read = read->disk_read_settings();
  EXPECT_EQ(disk_read.mode, 0);
  EXPECT_EQ(disk_read.buffer_size, 8192);
  EXPECT_EQ(disk_read.buffer_count, 3);

  auto write =
      Parsed("\"disk_write_mode\": 3, \"write_buffers_min\": 200, \"write_buffers_max\": 64");
  DiskWriteSettings disk_write = write->disk_write_settings();
  EXPECT_EQ(disk_write.mode, 3);
  EXPECT_EQ(disk_write.buffer_size, 65536);
  EXPECT_EQ(disk_write.buffers_min, 64);
  EXPECT_EQ(disk_write.buffers_max, 64);

  struct ResampleCase {
    const char* members;
    bool sinc;
    int size;
    int interp;
  };
  const ResampleCase resample_cases[] = {
      {"\"resample_mode\": 0", false, 64, 32},    {"\"resample_mode\": 1", true, 16, 8},
      {"\"resample_mode\": 2", true, 64, 32},     {"\"resample_mode\": 3", true, 192, 96},
      {"\"resample_mode\": 4", true, 384, 192},   {"\"resample_mode\": 5", true, 512, 256},
      {"\"resample_mode\": 6", true, 768, 384},   {"\"resample_mode\": 9", true, 64, 32},
      {"\"resample_mode\": \"1\"", true, 64, 32},
  };
  for (const ResampleCase& c : resample_cases) {
    ResampleSettings settings = Parsed(c.members)->resample_settings();
    EXPECT_TRUE(settings.interpolate) << c.members;
    EXPECT_EQ(settings.filter_count, 1) << c.members;
    EXPECT_EQ(settings.sinc, c.sinc) << c.members;
    EXPECT_EQ(settings.sinc_size, c.size) << c.members;
    EXPECT_EQ(settings.sinc_interp_size, c.interp) << c.members;
  }
}

// The default file documents the answers for missing keys; only the loudness mode differs.
TEST(PreferenceAccessorsTest, TheDefaultFileGivesTheSameAnswersAsNoDocument) {
  Preferences none{""};
  Preferences defaults{""};
  ASSERT_TRUE(defaults.LoadFromText(kDefaultPreferencesText));
  EXPECT_EQ(none.ebur128_mode(), 5);
  EXPECT_EQ(defaults.ebur128_mode(), 7);
  const std::function<double(const Preferences&)> accessors[] = {
      ACCESSOR(curses_preferences),
      ACCESSOR(curses_right_focus),
      ACCESSOR(audio_system),
      ACCESSOR(audio_device_samplerate),
      ACCESSOR(audio_device_bit_depth),
      ACCESSOR(media_buffer_size),
      ACCESSOR(disk_read_mode),
      ACCESSOR(read_buffer_size),
      ACCESSOR(read_buffers),
      ACCESSOR(disk_write_mode),
      ACCESSOR(write_buffer_size),
      ACCESSOR(write_buffers_min),
      ACCESSOR(write_buffers_max),
      ACCESSOR(disk_io_priority),
      ACCESSOR(disk_io_sleepstep),
      ACCESSOR(resample_mode),
      ACCESSOR(render_system_priority),
      ACCESSOR(render_system_sleepstep),
      ACCESSOR(shift_step),
      ACCESSOR(tempo_step),
      ACCESSOR(shift_altstep),
      ACCESSOR(tempo_altstep),
      ACCESSOR(auto_eject_track),
      ACCESSOR(track_repeat),
      ACCESSOR(volume_step),
      ACCESSOR(ask_exit),
      ACCESSOR(ebur128_normalization),
      ACCESSOR(ebur128_downward_only),
      ACCESSOR(ebur128_reference),
      ACCESSOR(preserve_current_directory),
      ACCESSOR(media_library_query_limit),
      ACCESSOR(antidote_bit_depth),
      ACCESSOR(antidote_pre_allocate),
      ACCESSOR(background_color),
      ACCESSOR(text_color),
  };
  for (size_t i = 0; i < std::size(accessors); ++i) {
    EXPECT_EQ(accessors[i](defaults), accessors[i](none)) << "accessor #" << i;
  }
  EXPECT_TRUE(defaults.media_library_paths().empty());
  EXPECT_TRUE(defaults.midi_inputs().empty());
  EXPECT_EQ(none.text_color(), 0xC0C0C0);
  EXPECT_EQ(none.audio_device_samplerate(), 44100);
}

TEST(ThreadPriorityLevelTest, NamesCompareExactly) {
  const std::pair<const char*, int> cases[] = {
      {"idle", -15},       {"below_normal", -1}, {"normal", 0},
      {"above_normal", 1}, {"highest", 2},       {"time_critical", 15},
      {"HIGHEST", 0},      {"highest ", 0},      {"", 0}};
  for (const auto& [name, level] : cases) EXPECT_EQ(ThreadPriorityLevel(name), level) << name;
}

}  // namespace
}  // namespace axo
