// The Track's hot cues and loops. Every operation runs with render_lock held, so the render
// thread is between passes: what it has queued and what the shifter owes stand still.
#include <algorithm>
#include <cmath>

#include "engine/track.h"

namespace axo {

int64_t Track::length_frames() const {
  if (slot_ == nullptr) return 0;
  return static_cast<int64_t>(std::floor(std::max(slot_->length_seconds(), 0.0) * sample_rate_));
}

double Track::SecondsOf(int64_t frame) const {
  return sample_rate_ > 0.0 ? static_cast<double>(frame) / sample_rate_ : 0.0;
}

int64_t Track::RenderedAheadFrames() const {
  const double frames = static_cast<double>(queued_frames()) + shifter_owed_frames_;
  return static_cast<int64_t>(std::llround(std::max(frames, 0.0) * tempo()));
}

int64_t Track::AudibleFrame() const {
  if (slot_ == nullptr) return 0;
  const int64_t ahead = RenderedAheadFrames();
  const int64_t read = ReadFrame();
  const int64_t unwrapped = reverse() ? read + ahead : read - ahead;
  // The read has gone through the seam since what is heard now was rendered.
  if (looping_ && ahead > since_seam_) return WrappedIntoLoop(loop_, unwrapped);
  return std::clamp<int64_t>(unwrapped, 0, length_frames());
}

void Track::FlushAndSeek(int64_t frame) {
  const bool was_playing = playing();
  // The mixer plays nothing while the queue is emptied under it.
  playing_.store(false, std::memory_order_relaxed);
  FlushTo(static_cast<double>(frame));
  playing_.store(was_playing, std::memory_order_relaxed);
}

void Track::JumpTo(int64_t frame) {
  if (!playing()) paused_.store(true, std::memory_order_relaxed);
  ended_.store(false, std::memory_order_relaxed);
  playing_.store(true, std::memory_order_relaxed);
  FlushAndSeek(frame);
  cue_frames_ = static_cast<double>(frame);
}

void Track::ChangeLoop(const LoopSpan& loop, bool active) {
  const int64_t audible = AudibleFrame();
  const int64_t ahead = RenderedAheadFrames();
  const bool seam_queued = looping_ && ahead > since_seam_;
  loop_ = loop;
  looping_ = active && loop.valid();
  if (!looping_) {
    if (seam_queued) FlushAndSeek(audible);
    return;
  }
  const bool backwards = reverse();
  if (seam_queued || LoopCutsRenderedAudio(loop_, audible, ahead, backwards))
    FlushAndSeek(ResumeFrame(loop_, audible, backwards));
}

void Track::PressHotCue(int number) {
  if (slot_ == nullptr || number < 1 || number > kHotCueCount) return;
  HotCue& cue = hot_cues_[number - 1];
  cue_note_.clear();  // the user has seen it
  if (!cue.set) {
    const int64_t at =
        SnappedFrame(grid_, sample_rate_, quantize_, AudibleFrame(), length_frames());
    cue = looping_ ? HotCue{true, loop_.start, loop_} : HotCue{true, at, {}};
    return;
  }
  // A cue outside the loop leaves it; a saved loop becomes the loop.
  const bool inside = cue.frame >= loop_.start && cue.frame < loop_.end;
  if (cue.loop.valid()) {
    loop_ = cue.loop;
    looping_ = true;
  } else if (!inside) {
    looping_ = false;
  }
  JumpTo(cue.frame);
}

void Track::ClearHotCue(int number) {
  if (number >= 1 && number <= kHotCueCount) hot_cues_[number - 1] = {};
  cue_note_.clear();
}

void Track::SetHotCues(const HotCues& cues, std::string note) {
  const int64_t length = length_frames();
  for (int i = 0; i < kHotCueCount; ++i) {
    const HotCue& cue = cues[i];
    const bool loop_fits =
        !cue.loop.valid() || (cue.loop.start == cue.frame && cue.loop.length() >= kMinLoopFrames &&
                              cue.loop.end <= length);
    const bool fits = cue.set && cue.frame >= 0 && cue.frame <= length && loop_fits;
    hot_cues_[i] =
        fits ? HotCue{true, cue.frame, cue.loop.valid() ? cue.loop : LoopSpan{}} : HotCue{};
  }
  cue_note_ = std::move(note);
}

void Track::LoopIn() {
  if (slot_ == nullptr) return;
  loop_in_ = SnappedFrame(grid_, sample_rate_, quantize_, AudibleFrame(), length_frames());
}

void Track::LoopOut() {
  if (slot_ == nullptr || loop_in_ < 0) return;
  const int64_t out = SnappedFrame(grid_, sample_rate_, quantize_, AudibleFrame(), length_frames());
  const LoopSpan loop = ManualLoop(grid_, sample_rate_, loop_in_, out);
  if (loop.valid()) ChangeLoop(loop, true);
}

void Track::ToggleLoop() {
  if (slot_ == nullptr || !loop_.valid()) return;
  if (looping_) return ChangeLoop(loop_, false);
  const int64_t audible = AudibleFrame();
  if (reverse() ? audible > loop_.start : audible < loop_.end) ChangeLoop(loop_, true);
}

void Track::BeatLoop(double beats) {
  if (slot_ == nullptr) return;
  const LoopSpan loop =
      axo::BeatLoop(grid_, sample_rate_, AudibleFrame(), beats, quantize_, length_frames());
  if (loop.valid()) ChangeLoop(loop, true);
}

void Track::HalveLoop() {
  if (slot_ != nullptr && looping_) ChangeLoop(HalvedLoop(grid_, sample_rate_, loop_), true);
}

void Track::DoubleLoop() {
  if (slot_ != nullptr && looping_)
    ChangeLoop(DoubledLoop(grid_, sample_rate_, loop_, length_frames()), true);
}

bool Track::RunCueCommand(const TrackCommand& command) {
  const double value = command.value;
  const int number = std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0, 9.0)) : 0;
  switch (command.action) {
    case TrackAction::kHotCue:
      PressHotCue(number);
      break;
    case TrackAction::kHotCueClear:
      ClearHotCue(number);
      break;
    case TrackAction::kLoopIn:
      LoopIn();
      break;
    case TrackAction::kLoopOut:
      LoopOut();
      break;
    case TrackAction::kLoopToggle:
      ToggleLoop();
      break;
    case TrackAction::kBeatLoop:
      BeatLoop(value);
      break;
    case TrackAction::kLoopHalve:
      HalveLoop();
      break;
    case TrackAction::kLoopDouble:
      DoubleLoop();
      break;
    case TrackAction::kToggleQuantize:
      ToggleQuantize();
      break;
    case TrackAction::kSetBpm:
      SetGrid({value, grid_.first_beat_seconds});
      break;
    case TrackAction::kSetFirstBeat:
      SetGrid({grid_.bpm, value});
      break;
    default:
      return false;
  }
  return true;
}

void Track::DescribeCues(TrackSnapshot* out) const {
  for (int i = 0; i < kHotCueCount; ++i) {
    const HotCue& cue = hot_cues_[i];
    out->hot_cue_seconds[i] = cue.set ? SecondsOf(cue.frame) : -1.0;
    out->hot_cue_loop_beats[i] = cue.loop.beats;
    out->hot_cue_loop_end_seconds[i] = cue.set && cue.loop.valid() ? SecondsOf(cue.loop.end) : -1.0;
  }
  out->looping = looping_;
  // The slot's position less the queue would fall before the loop after each pass through it.
  if (looping_) out->position_seconds = SecondsOf(AudibleFrame());
  out->loop_start_seconds = SecondsOf(loop_.start);
  out->loop_end_seconds = SecondsOf(loop_.end);
  out->loop_beats = loop_.beats;
  out->quantize = quantize_;
  out->cue_note = cue_note_;
  out->bpm = HasBeats(grid_) ? grid_.bpm : 0.0;
}

}  // namespace axo
