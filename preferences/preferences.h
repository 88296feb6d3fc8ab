// The parsed preferences file with one accessor per key. Loaded once on the user-interface thread
// during start-up, read-only afterwards, so any thread may call the accessors without a lock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "preferences/preferences_document.h"

namespace axo {

enum class PreferencesFile { kUser, kDefault };

struct DiskReadSettings {
  int mode;
  int buffer_size;
  int buffer_count;
};

struct DiskWriteSettings {
  int mode;
  int buffer_size;
  int buffers_min;
  int buffers_max;
};

struct ResampleSettings {
  bool interpolate;
  int filter_count;
  bool sinc;
  int sinc_size;
  int sinc_interp_size;
};

// The thread priority level of a priority name: "idle" -15, "below_normal" -1, "normal" 0,
// "above_normal" 1, "highest" 2, "time_critical" 15; any other text (compared exactly) 0.
int ThreadPriorityLevel(std::string_view name);

class Preferences {
 public:
  // `data_folder` ends in "/"; the two files live there.
  explicit Preferences(std::string data_folder);
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  std::string UserFilePath() const;     // data folder + "preferences.txt"
  std::string DefaultFilePath() const;  // data folder + "preferences-default.txt"

  // Rewrites "preferences-default.txt" and creates "preferences.txt" from the template when no file
  // of that name exists; an existing one is never touched. Failures are not reported.
  void WriteDefaultPreferenceFiles() const;

  // Reads and parses one of the two files. On failure the document is gone, parse_error() holds
  // "Parse error before: ...\n" and false is returned. A file that cannot be read parses as empty.
  bool LoadPreferences(PreferencesFile which);
  // The same for a text held in memory.
  bool LoadFromText(std::string_view text);

  const std::string& parse_error() const { return parse_error_; }
  bool has_document() const { return document_.has_value(); }

  // Set by the preferences editor's relaunch command; read at the very end of shutdown.
  bool relaunch_requested() const { return relaunch_requested_; }
  void RequestRelaunch() { relaunch_requested_ = true; }

  // Opens "preferences.txt" with the desktop's default program for text files. True when started.
  bool OpenPreferencesInEditor() const;

  // One accessor per key. "Integer value": the number truncated toward zero, saturated to int.
  bool curses_preferences() const;          // false only when false
  bool curses_right_focus() const;          // false only when false
  int audio_system() const;                 // 0..2, else 0
  double audio_device_samplerate() const;   // the number when its integer value is a known rate
  int audio_device_bit_depth() const;       // 0..3, else 0
  int media_buffer_size() const;            // above 0 (ms), else 200
  int disk_read_mode() const;               // -1..2, else 2
  int read_buffer_size() const;             // above 0, else 262144
  int read_buffers() const;                 // above 0, else 3
  int disk_write_mode() const;              // 0..3, else 1
  int write_buffer_size() const;            // above 0, else 65536
  int write_buffers_min() const;            // above 0, else 16; at most write_buffers_max()
  int write_buffers_max() const;            // above 0, else 128
  int disk_io_priority() const;             // a thread priority level
  int disk_io_sleepstep() const;            // 0 or more, else 20
  int resample_mode() const;                // 0..6, else 2
  int render_system_priority() const;       // a thread priority level
  int render_system_sleepstep() const;      // 0 or more, else 20
  double shift_step() const;                // any number, else 0.1
  double tempo_step() const;                // any number, else 0.1
  double shift_altstep() const;             // any number, else 0.01
  double tempo_altstep() const;             // any number, else 0.01
  bool auto_eject_track() const;            // true only when true
  bool track_repeat() const;                // true only when true
  double volume_step() const;               // any number, else 2.0
  bool ask_exit() const;                    // true only when true
  bool ebur128_normalization() const;       // true only when true
  bool ebur128_downward_only() const;       // false only when false
  double ebur128_reference() const;         // target loudness in LUFS, -23 by default
  int ebur128_mode() const;                 // loudness meter mode flags, 5 by default
  bool preserve_current_directory() const;  // false only when false
  std::vector<std::string> media_library_paths() const;  // the string elements, in order
  int media_library_query_limit() const;  // the integer value, without bounds; else 300
  int antidote_bit_depth() const;         // 0..4, else 0
  double antidote_pre_allocate() const;   // the number when its integer value is 0 or more
  int32_t background_color() const;       // six hex characters, 0..0xFFFFFF, else 0
  int32_t text_color() const;             // six hex characters, 0..0xFFFFFF, else 0xC0C0C0
  // Not in the default text: absent there, it is off. The string, else "".
  std::string headphones_device() const;
  // Not in the default text: absent there, it is off. True only when true.
  bool media_library_watch() const;
  // Not in the default text either: the MIDI input port name patterns to open, none by default.
  std::vector<std::string> midi_inputs() const;
  // The master section; not in the default text either.
  double master_gain_db() const;             // -60..12, else 0
  bool master_limiter() const;               // true only when true
  double master_limiter_ceiling_db() const;  // -20..0, else -0.3
  int crossfader_curve() const;              // 0 constant power, 1 cut; else 0
  bool headphones_split() const;             // true only when true

  // The grouped settings handed to plug-ins and the disk code.
  DiskReadSettings disk_read_settings() const;
  DiskWriteSettings disk_write_settings() const;
  ResampleSettings resample_settings() const;

 private:
  const std::string data_folder_;
  std::optional<PreferencesDocument> document_;
  std::string parse_error_;
  bool relaunch_requested_ = false;
};

// The check the preferences editor runs before it saves: joins `lines`, each followed by "\n", and
// parses the text as a preferences file. On failure `message` gets "Parse error before: ...\n".
bool ValidatePreferencesText(const std::vector<std::string>& lines, std::string* message);

}  // namespace axo
