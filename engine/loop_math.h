// The frame arithmetic of hot cues and loops: where a cue snaps to, the span of a beat loop, a
// loop halved or doubled, where a read meets the loop's seam. Pure functions on frames of the
// track's stored audio; the Track calls them with render_lock held.
#pragma once

#include <cstdint>

#include "engine/beat_grid.h"

namespace axo {

// Whether `grid` has beats to snap to: a bpm that is not a positive number means none.
bool HasBeats(const BeatGrid& grid);

// Frames [start, end) of the track. `beats` is its length on the grid when it is a whole number
// of 1/32 beats, else 0 (a loop set by time).
struct LoopSpan {
  int64_t start = 0;
  int64_t end = 0;
  double beats = 0.0;
  bool valid() const { return end > start; }
  int64_t length() const { return end - start; }
  bool operator==(const LoopSpan&) const = default;
};

// A jump point of a track, or a saved loop (a jump to its start that loops).
struct HotCue {
  bool set = false;
  int64_t frame = 0;
  LoopSpan loop;  // valid for a saved loop
  bool operator==(const HotCue&) const = default;
};

// Shorter loops are refused: each pass through one costs a read of the slot.
inline constexpr int64_t kMinLoopFrames = 32;
inline constexpr double kMinLoopBeats = 1.0 / 32;
inline constexpr double kMaxLoopBeats = 64.0;

// Frames per beat at `rate` frames per second; 0 without a grid.
double BeatFrames(const BeatGrid& grid, double rate);
// `frame` itself, or the grid's beat nearest to it when `quantize` is on and there is a grid;
// always within 0..length.
int64_t SnappedFrame(const BeatGrid& grid, double rate, bool quantize, int64_t frame,
                     int64_t length);
// A loop of `beats` beats (kMinLoopBeats .. kMaxLoopBeats) from `frame`, or from the beat
// nearest to it when `quantize` is on. One that would pass the end stops there (and counts no
// beats). Invalid without a grid, or when less than kMinLoopFrames would be left.
LoopSpan BeatLoop(const BeatGrid& grid, double rate, int64_t frame, double beats, bool quantize,
                  int64_t length);
// The loop from `in` to `out`, with its beats when the grid makes it a whole number of 1/32
// beats; invalid when it would be shorter than kMinLoopFrames.
LoopSpan ManualLoop(const BeatGrid& grid, double rate, int64_t in, int64_t out);
// Half as long (the same start), or `loop` itself when that would be too short.
LoopSpan HalvedLoop(const BeatGrid& grid, double rate, const LoopSpan& loop);
// Twice as long, or `loop` itself when that would pass `length` or kMaxLoopBeats.
LoopSpan DoubledLoop(const BeatGrid& grid, double rate, const LoopSpan& loop, int64_t length);

// How many frames a read from `frame` (forwards, or `backwards`) takes before the loop sends it
// to its other end (0 when it stands at the seam); -1 when no seam of the loop lies that way.
int64_t FramesToSeam(const LoopSpan& loop, int64_t frame, bool backwards);
// Where a frame reached by running on past a seam is heard: start + (frame - start) mod length.
int64_t WrappedIntoLoop(const LoopSpan& loop, int64_t frame);
// True when a loop that has just been set or changed cannot keep what was already rendered:
// `ahead` frames rendered beyond `audible` reach over its seam, or `audible` lies beyond it.
bool LoopCutsRenderedAudio(const LoopSpan& loop, int64_t audible, int64_t ahead, bool backwards);
// Where playback goes on when the loop is (re)set at `audible`: a frame the loop has passed
// comes back into the loop, backwards to its end; any other frame stays.
int64_t ResumeFrame(const LoopSpan& loop, int64_t audible, bool backwards);

}  // namespace axo
