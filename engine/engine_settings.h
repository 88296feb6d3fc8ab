// The engine's settings and the outside functions it calls, filled in by the program (from the
// preferences and the plug-in host) or by a test. The engine reads nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/crossfader.h"
#include "engine/loudness_figures.h"
#include "plugin_host/plugin_api.h"

namespace axo {

struct LoudnessSettings {
  bool normalize = false;
  bool downward_only = true;
  double reference_lufs = -23.0;
  int mode_flags = 5;  // libebur128 mode flags; see LoudnessModeFlags
};

// The master section's starting state and its fixed choices.
struct MasterSettings {
  double gain_db = 0.0;  // master_gain_db
  bool limiter = false;  // master_limiter
  double limiter_ceiling_db = -0.3;
  CrossfaderCurve crossfader_curve = CrossfaderCurve::kConstantPower;
  // Main mix (mono) on the left, headphones (mono) on the right of a two-channel output.
  bool headphones_split = false;
};

struct EngineSettings {
  double sample_rate = 44100.0;  // the device rate; every slot and Track runs at it
  int storage_format = 0;        // 0 16-bit, 1 24-bit, 2 32-bit, 3 32-bit float, 4 64-bit float
  double pre_allocate_seconds = 0.0;
  LoudnessSettings loudness;

  int buffer_ms = 200;  // media_buffer_size
  int render_priority = 0;
  int disk_priority = 0;
  int render_sleep_ms = 20;
  int disk_sleep_ms = 20;
  double shift_step = 0.1;
  double tempo_step = 0.1;
  double shift_altstep = 0.01;
  double tempo_altstep = 0.01;
  double volume_step_db = 2.0;
  bool auto_eject = false;
  bool track_repeat = false;
  MasterSettings master;
};

// The libebur128 flags of the preference `ebur128_mode` (0..5; anything else gives 5).
int LoudnessModeFlags(int ebur128_mode);
// The reference loudness of the preference `ebur128_reference` (0..4; anything else gives -23).
double ReferenceLufs(int ebur128_reference);

// Lookups the engine needs from outside. Each may be empty, and each may return null.
struct EngineServices {
  std::function<MediaSource*(const char* path)> create_source;
  std::function<TagReader*(const char* path)> create_tag_reader;
  std::function<PitchShifter*()> create_pitch_shifter;
  // Called on each engine thread right after it starts, with the priority level of the settings.
  std::function<void(int level)> set_thread_priority;
  // Asked on the disk I/O thread as a load begins: the loudness an earlier load of `path` (as it is
  // now) measured, if any is known, so that its gain applies before the load ends.
  std::function<std::optional<LoudnessFigures>(const std::string& path)> known_loudness;
  // Called on the disk I/O thread once a load has put its whole file in place as track `number`:
  // the slot's load generation names this load (RenderSystem::SetTempoKey), the figures are what
  // the load measured.
  std::function<void(int number, const std::string& path, uint64_t load_generation,
                     const LoudnessFigures& loudness)>
      track_loaded;
};

}  // namespace axo
