#include "preferences/preferences_texts.h"

namespace axo {

// Every line ASCII, none with trailing spaces; the Windows words stay as they are
// (documentation.txt says what they mean here).
const std::string_view kDefaultPreferencesText = R"axo(//
// Welcome to AXO x64 Audio System, Version 1.05
//
// AXO preferences
//

{
  // Display preferences with Curses interface
  // (supports only ASCII for text input).
  // If set to false it uses an external editor.
  "curses_preferences": true,
  "curses_right_focus": true,

  // Set the audio system (if available).
  // 0: WaveOut (legacy)
  // 1: DirectSound
  // 2: WASAPI (Windows Vista/7/8/10)
  "audio_system": 0,

  // Set the samplerate for the audio device (if available).
  // Most common values (Hz): 8000, 11025, 16000,
  // 22050, 32000, 44100 (default), 48000, 88200,
  // 96000, 176400, 192000.
  "audio_device_samplerate": 44100,

  // Set the bit depth for the audio device (if available).
  // 0: 16-bit, 1: 24-bit, 2: 32-bit, 3: 32-bit FP.
  "audio_device_bit_depth": 0,

  // Set media buffer size (ms) for each track.
  // Memory consumption for one (1) media buffer
  // can be calculated with the following formula:
  //
  //   sizeof(double) * audio_device_samplerate * (ms / 1000)
  //     * 2 = bytes
  //       |
  //       + channels (stereo)
  //
  // Effective pipeline bitrate for one (1) media buffer
  // can be calculated with the following formula:
  //
  //   sizeof(double) * audio_device_samplerate
  //     * 2 * 8 = bit/sec
  //       |   |
  //       |   + computer memory unit (bit)
  //       + channels (stereo)
  //
  // Not to be confused with the actual memory footprint
  // of AXO but rather as its minimum contribution to it.
  "media_buffer_size": 200,

  // Disk read mode.
  // 1: Asynchronous unbuffered
  // 2: Asynchronous buffered
  // -1: Synchronous unbuffered
  "disk_read_mode": 2,
  "read_buffer_size": 262144,
  "read_buffers": 3,

  // Disk write mode.
  // 1: Asynchronous buffered
  // 2: Asynchronous write-through
  // 3: Asynchronous unbuffered
  // 0: Synchronous
  "disk_write_mode": 1,
  "write_buffer_size": 65536,
  "write_buffers_min": 16,
  "write_buffers_max": 128,

  // Disk I/O thread priority.
  // - "idle"
  // - "below_normal"
  // - "normal"
  // - "above_normal"
  // - "highest"
  // - "time_critical"
  "disk_io_priority": "normal",
  "disk_io_sleepstep": 20,

  // Resample mode.
  // 0: Linear interpolation
  // 1: 16pt sinc
  // 2: 64pt sinc
  // 3: 192pt sinc
  // 4: 384pt sinc
  // 5: 512pt sinc
  // 6: 768pt sinc
  "resample_mode": 2,

  // Render system thread priority.
  // - "idle"
  // - "below_normal"
  // - "normal"
  // - "above_normal"
  // - "highest"
  // - "time_critical"
  "render_system_priority": "normal",
  "render_system_sleepstep": 20,

  // Pitch shift and time stretch steps.
  "shift_step": 0.1,
  "tempo_step": 0.1,
  "shift_altstep": 0.01,
  "tempo_altstep": 0.01,

  // Eject track when is drained.
  "auto_eject_track": false,

  // Default value for track repeat.
  "track_repeat": false,

  // Set value for volume dB step (increase/decrease).
  "volume_step": 2.0,

  // If playback is active AXO asks if you really want to exit.
  "ask_exit": false,

  // EBU R128 standard for loudness normalization.
  // Loudness reference.
  //   0: -23 LUFS (standard)
  //   1: -18 LUFS (RG2 - backwards compatible with RG1)
  //   2: -16 LUFS
  //   3: -14 LUFS
  //   4: -11 LUFS
  // Loudness mode.
  //   0: M (momentary)
  //   1: S (shortterm)
  //   2: I (integrated)
  //   3: LRA (range)
  //   4: sample peak
  //   5: true peak
  "ebur128_normalization": false,
  "ebur128_downward_only": true,
  "ebur128_reference": 0,
  "ebur128_mode": 2,

  // File dialog.
  "preserve_current_directory": true,

  // Media library paths.
  // An array of strings which are valid paths
  // e.g. "media_library_paths": ["D:\\music_a", "D:\\music_b"]
  //      Note that escape character is needed for windows paths
  "media_library_paths": [],

  // Media library query.
  // Limit media library query to N rows
  "media_library_query_limit": 300,

  // Antidote bit depth for in-memory storage.
  // Storage bit depth.
  //   0: 16-bit, 1: 24-bit, 2: 32-bit, 3: 32-bit FP, 4: 64-bit FP.
  // Memory pre-allocation (in seconds per slot).
  //   0.0: disables pre-allocation
  // Memory consumption for one (1) data bank slot
  // can be calculated with the following formula:
  //
  //   sizeof(bit-depth) * audio_device_samplerate * seconds
  //     * 2 = bytes
  //       |
  //       + channels (stereo)
  //
  "antidote_bit_depth": 0,
  "antidote_pre_allocate": 0.0
}
)axo";

const std::string_view kUserPreferencesTemplate =
    "{\n"
    "  // Add your personal preferences here.\n"
    "  // Your changes will take effect the next time you relaunch AXO.\n"
    "}\n";

}  // namespace axo
