// Any bytes as a preferences file: parse, then ask every key.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "preferences/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  axo::Preferences preferences{std::string()};
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!preferences.LoadFromText(text)) {
    // The error text must be a readable prefix of the minified input, never past it.
    if (preferences.parse_error().rfind("Parse error before: ", 0) != 0) __builtin_trap();
    return 0;
  }
  volatile double sink = 0;
  sink = sink + preferences.curses_preferences() + preferences.curses_right_focus() +
         preferences.audio_system() + preferences.audio_device_samplerate() +
         preferences.audio_device_bit_depth() + preferences.media_buffer_size() +
         preferences.disk_io_priority() + preferences.disk_io_sleepstep() +
         preferences.render_system_priority() + preferences.render_system_sleepstep() +
         preferences.shift_step() + preferences.tempo_step() + preferences.shift_altstep() +
         preferences.tempo_altstep() + preferences.auto_eject_track() + preferences.track_repeat() +
         preferences.volume_step() + preferences.ask_exit() + preferences.ebur128_normalization() +
         preferences.ebur128_downward_only() + preferences.ebur128_reference() +
         preferences.ebur128_mode() + preferences.preserve_current_directory() +
         static_cast<double>(preferences.media_library_paths().size()) +
         preferences.media_library_query_limit() + preferences.antidote_bit_depth() +
         preferences.antidote_pre_allocate() + preferences.background_color() +
         preferences.text_color() + preferences.disk_read_settings().buffer_size +
         preferences.disk_write_settings().buffers_min + preferences.resample_settings().sinc_size;
  return 0;
}
