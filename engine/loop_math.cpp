#include "engine/loop_math.h"

#include <algorithm>
#include <cmath>

namespace axo {
namespace {

// Loop lengths on the grid are multiples of this part of a beat.
constexpr double kBeatParts = 32.0;

bool BeatsAllowed(double beats) {
  return std::isfinite(beats) && beats >= kMinLoopBeats && beats <= kMaxLoopBeats;
}

int64_t FramesOf(double beats, double beat_frames) {
  return static_cast<int64_t>(std::llround(beats * beat_frames));
}

int64_t PositiveModulo(int64_t value, int64_t divisor) {
  const int64_t rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

}  // namespace

bool HasBeats(const BeatGrid& grid) {
  return std::isfinite(grid.bpm) && grid.bpm > 0.0 && std::isfinite(grid.first_beat_seconds);
}

double BeatFrames(const BeatGrid& grid, double rate) {
  return HasBeats(grid) && rate > 0.0 ? grid.period_seconds() * rate : 0.0;
}

int64_t SnappedFrame(const BeatGrid& grid, double rate, bool quantize, int64_t frame,
                     int64_t length) {
  const double beat = BeatFrames(grid, rate);
  int64_t snapped = frame;
  if (quantize && beat > 0.0) {
    const double first = grid.first_beat_seconds * rate;
    const double k = std::round((static_cast<double>(frame) - first) / beat);
    snapped = static_cast<int64_t>(std::llround(first + k * beat));
  }
  return std::clamp<int64_t>(snapped, 0, std::max<int64_t>(length, 0));
}

LoopSpan BeatLoop(const BeatGrid& grid, double rate, int64_t frame, double beats, bool quantize,
                  int64_t length) {
  const double beat = BeatFrames(grid, rate);
  if (beat <= 0.0 || !BeatsAllowed(beats)) return {};
  LoopSpan loop;
  loop.start = SnappedFrame(grid, rate, quantize, frame, length);
  loop.end = loop.start + FramesOf(beats, beat);
  loop.beats = beats;
  if (loop.end > length) {
    loop.end = length;
    loop.beats = 0.0;
  }
  return loop.length() >= kMinLoopFrames ? loop : LoopSpan{};
}

LoopSpan ManualLoop(const BeatGrid& grid, double rate, int64_t in, int64_t out) {
  if (out - in < kMinLoopFrames) return {};
  LoopSpan loop{in, out, 0.0};
  const double beat = BeatFrames(grid, rate);
  if (beat > 0.0) {
    const double beats = std::round(static_cast<double>(out - in) / beat * kBeatParts) / kBeatParts;
    if (BeatsAllowed(beats) && std::fabs(beats * beat - static_cast<double>(out - in)) <= 1.0)
      loop.beats = beats;
  }
  return loop;
}

LoopSpan HalvedLoop(const BeatGrid& grid, double rate, const LoopSpan& loop) {
  const double beat = BeatFrames(grid, rate);
  LoopSpan half{loop.start, loop.start + loop.length() / 2, 0.0};
  if (loop.beats > 0.0 && beat > 0.0) {
    half.beats = loop.beats / 2;
    if (!BeatsAllowed(half.beats)) return loop;
    half.end = loop.start + FramesOf(half.beats, beat);
  }
  return half.length() >= kMinLoopFrames ? half : loop;
}

LoopSpan DoubledLoop(const BeatGrid& grid, double rate, const LoopSpan& loop, int64_t length) {
  const double beat = BeatFrames(grid, rate);
  LoopSpan twice{loop.start, loop.start + 2 * loop.length(), 0.0};
  if (loop.beats > 0.0 && beat > 0.0) {
    twice.beats = loop.beats * 2;
    if (!BeatsAllowed(twice.beats)) return loop;
    twice.end = loop.start + FramesOf(twice.beats, beat);
  }
  return loop.valid() && twice.end <= length ? twice : loop;
}

int64_t FramesToSeam(const LoopSpan& loop, int64_t frame, bool backwards) {
  if (!loop.valid()) return -1;
  if (backwards) return frame >= loop.start ? frame - loop.start : -1;
  return frame <= loop.end ? loop.end - frame : -1;
}

int64_t WrappedIntoLoop(const LoopSpan& loop, int64_t frame) {
  if (!loop.valid()) return frame;
  return loop.start + PositiveModulo(frame - loop.start, loop.length());
}

bool LoopCutsRenderedAudio(const LoopSpan& loop, int64_t audible, int64_t ahead, bool backwards) {
  if (!loop.valid()) return false;
  return backwards ? audible - ahead <= loop.start : audible + ahead >= loop.end;
}

int64_t ResumeFrame(const LoopSpan& loop, int64_t audible, bool backwards) {
  if (!loop.valid()) return audible;
  if (backwards) {
    if (audible > loop.start) return audible;
    return loop.end - PositiveModulo(loop.start - audible, loop.length());
  }
  return audible < loop.end ? audible : WrappedIntoLoop(loop, audible);
}

}  // namespace axo
