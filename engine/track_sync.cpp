// The Track's side of beat-matching: the nudges, the taps and the grid's octave, the sync state.
// Every operation runs with render_lock held, as the render pass does.
#include <algorithm>
#include <cmath>

#include "engine/track.h"

namespace axo {

void Track::HoldNudge(bool faster, bool held) { (faster ? nudge_faster_ : nudge_slower_) = held; }

void Track::NudgeOnce(int direction) {
  if (slot_ == nullptr || !has_pitch_shifter()) return;
  nudge_left_frames_ += (direction < 0 ? -kNudgeSeconds : kNudgeSeconds) * sample_rate_;
}

double Track::Speed() const {
  double bend = (nudge_faster_ ? kNudgeBend : 0.0) - (nudge_slower_ ? kNudgeBend : 0.0);
  if (nudge_left_frames_ != 0.0) bend += nudge_left_frames_ > 0.0 ? kNudgeBend : -kNudgeBend;
  return std::clamp(tempo() * (1.0 + bend), kMinRatio, kMaxRatio);
}

// A block at speed s in place of tempo t reads 1 - t / s of its frames more than the tempo would.
int Track::NudgeCapped(int count) const {
  const double gain_per_frame = 1.0 - tempo() / Speed();
  if (nudge_left_frames_ == 0.0 || gain_per_frame == 0.0 || !has_pitch_shifter()) return count;
  const double frames = std::ceil(nudge_left_frames_ / gain_per_frame);
  return frames > 0.0 && frames < count / 2 ? 2 * static_cast<int>(frames) : count;
}

void Track::AdvanceNudge(int frames, double speed) {
  if (nudge_left_frames_ == 0.0) return;
  const double left = nudge_left_frames_ - frames * (1.0 - tempo() / speed);
  // Done once it has come to (or past) zero: what is left is less than a frame's worth.
  nudge_left_frames_ =
      (left > 0.0) == (nudge_left_frames_ > 0.0) && std::abs(left) >= 0.5 ? left : 0.0;
}

void Track::Tap() {
  if (slot_ == nullptr || (HasBeats(grid_) && !grid_tapped_)) return;
  taps_.Tap(SecondsOf(AudibleFrame()));
  const BeatGrid tapped = taps_.Grid();
  if (!HasBeats(tapped)) return;
  EditGrid(tapped);
  grid_tapped_ = true;
}

void Track::ScaleBpm(double factor) {
  if (!HasBeats(grid_) || !(factor > 0.0)) return;
  EditGrid({grid_.bpm * factor, grid_.first_beat_seconds});
  grid_tapped_ = false;
  taps_.Reset();
}

void Track::EditGrid(const BeatGrid& grid) {
  grid_ = grid;
  tempo_key_.analysed = true;
  tempo_key_.grid = grid;
  ++grid_edits_;
}

void Track::DescribeSync(TrackSnapshot* out) const {
  out->synced = synced_;
  out->grid_edits = grid_edits_;
  switch (sync_note_) {
    case SyncNote::kNone:
      break;
    case SyncNote::kNoLeader:
      out->sync_note = "SYNC: no playing deck with a beat grid";
      break;
    case SyncNote::kNoGrid:
      out->sync_note = "SYNC: this track has no beat grid";
      break;
  }
}

void Track::FollowTempo(double ratio) {
  if (std::isfinite(ratio))
    tempo_.store(std::clamp(ratio, kMinRatio, kMaxRatio), std::memory_order_relaxed);
}

void Track::MarkSynced(bool beats, double leader_bpm) {
  synced_ = true;
  beat_synced_ = beats;
  followed_bpm_ = leader_bpm;
  sync_note_ = SyncNote::kNone;
}

void Track::Unsync() {
  synced_ = false;
  beat_synced_ = false;
  sync_note_ = SyncNote::kNone;
}

int64_t Track::NextReadFrame() const { return slot_ != nullptr ? ReadFrame() : 0; }

void Track::NoteStreamSpeed(double speed) {
  if (stream_fresh_) {
    stream_origin_ = NextReadFrame();
    stream_from_speed_ = stream_speed_ = speed;
    stream_advance_ = 0.0;
    stream_fresh_ = false;
  } else if (speed != stream_speed_) {
    stream_from_speed_ = stream_speed_;
    stream_speed_ = speed;
  }
}

std::pair<double, double> Track::OffsetSpeeds() const {
  const double speed = Speed();
  if (stream_fresh_) return {speed, speed};
  if (speed != stream_speed_) return {stream_speed_, speed};
  return {stream_from_speed_, stream_speed_};
}

double Track::FrameAfterQueue(double shifter_offset) const {
  if (!has_pitch_shifter()) return static_cast<double>(NextReadFrame());
  if (stream_fresh_) return static_cast<double>(NextReadFrame()) + shifter_offset;
  return static_cast<double>(stream_origin_) + shifter_offset + stream_advance_;
}

// The shifter still holds input from before the move: for that little while the stream is
// heard where it was, then on from the move.
void Track::ShiftRead(int64_t frames) {
  if (slot_ == nullptr) return;
  const int64_t from = NextReadFrame();
  const int64_t to = std::clamp<int64_t>(from + frames, 0, length_frames());
  if (to == from) return;
  slot_->SeekFrame(to);
  if (!stream_fresh_) stream_advance_ += static_cast<double>(to - from);
}

}  // namespace axo
