// A value copy of one track's state for the track panel, taken by RenderSystem::GetTrackSnapshot;
// the windows read nothing else of a track.
#pragma once

#include <cstdint>
#include <string>

#include "engine/loudness_figures.h"
#include "engine/tempo_key.h"

namespace axo {

struct TrackSnapshot {
  bool loaded = false;  // a Track exists under the number
  std::string title;    // empty when the file has no title tag (or no tags at all)
  std::string artist;
  std::string path;
  // What the load found amiss ("the audio ends after 5.573 s of the 240.000 s the file states"),
  // "" when nothing.
  std::string load_note;
  bool playing = false;  // also true while paused or ended
  bool paused = false;
  bool ended = false;
  bool reverse = false;
  bool repeat = false;
  bool headphones = false;
  bool fast_rewind_held = false;
  bool fast_forward_held = false;
  bool cue_held = false;
  double volume_db = 0.0;
  double pitch = 1.0;
  double tempo = 1.0;
  double position_seconds = 0.0;           // PlayPosition
  double next_mix_position_seconds = 0.0;  // NextMixPosition
  int64_t queued_frames = 0;               // rendered, not yet mixed
  double cue_position = 0.0;
  // Hot cues 1..8 in seconds, -1 where unset; a saved loop's end, else -1.
  static constexpr int kHotCues = 8;
  double hot_cue_seconds[kHotCues] = {-1, -1, -1, -1, -1, -1, -1, -1};
  double hot_cue_loop_end_seconds[kHotCues] = {-1, -1, -1, -1, -1, -1, -1, -1};
  double hot_cue_loop_beats[kHotCues] = {};  // a saved loop's beats, 0 for one set by time
  bool looping = false;
  // The loop (active or not); end <= start for none. Beats 0 for a loop set by time.
  double loop_start_seconds = 0.0;
  double loop_end_seconds = 0.0;
  double loop_beats = 0.0;
  bool quantize = false;
  std::string cue_note;      // what became of the file's saved cues, when something did
  double bpm = 0.0;          // 0 without a beat grid
  bool slot_exists = false;  // the sample store holds a slot for the number
  // Of the slot; length 0 and complete false when the Track has no slot.
  double length_seconds = 0.0;
  bool complete = false;
  uint64_t load_generation = 0;
  int peaks_per_second = 100;
  LoudnessFigures loudness;
  TempoKey tempo_key;
  bool synced = false;      // follows its leader's tempo
  uint64_t grid_edits = 0;  // counts the grid's edits on the deck (taps, octave): one to store
  // Why the last sync did nothing, until the next one or a tempo change: "" when it did.
  std::string sync_note;
};

}  // namespace axo
