#include "engine/render_system.h"

#include <utility>

namespace axo {

RenderSystem::RenderSystem(Antidote& antidote, const EngineSettings& settings,
                           EngineServices services)
    : antidote_(antidote), settings_(settings), services_(std::move(services)) {}

RenderSystem::~RenderSystem() {
  StopThreads();
  delete pending_source_.exchange(nullptr);
  std::lock_guard lock(render_lock_);
  while (map_.size() > 0) RemoveTrack(map_.entries().front().first);
}

template <typename Command>
void RenderSystem::WithCurrentTrack(Command command) {
  std::lock_guard lock(render_lock_);
  if (Track* track = map_.Find(current_track())) command(*track);
}

void RenderSystem::SetCurrentTrack(int number) {
  current_track_.store(number >= 1 && number <= kTrackCount ? number : 0,
                       std::memory_order_relaxed);
}

void RenderSystem::RemoveTrack(int number) {
  if (std::unique_ptr<Track> removed = map_.Remove(number))
    snapshots_.Publish(map_, std::move(removed));
}

void RenderSystem::InsertTrack(int number, std::unique_ptr<Track> track) {
  std::unique_ptr<Track> replaced = map_.Insert(number, std::move(track));
  snapshots_.Publish(map_, std::move(replaced));
}

void RenderSystem::Play() {
  WithCurrentTrack([](Track& track) { track.Play(); });
}
void RenderSystem::PlayReverse() {
  WithCurrentTrack([](Track& track) { track.PlayReverse(); });
}
void RenderSystem::Stop() {
  WithCurrentTrack([](Track& track) { track.Stop(); });
}
void RenderSystem::TogglePause() {
  WithCurrentTrack([](Track& track) { track.TogglePause(); });
}
void RenderSystem::Cue(bool held) {
  WithCurrentTrack([held](Track& track) { track.Cue(held); });
}
void RenderSystem::FastRewind(bool held) {
  WithCurrentTrack([held](Track& track) { track.FastRewind(held); });
}
void RenderSystem::FastForward(bool held) {
  WithCurrentTrack([held](Track& track) { track.FastForward(held); });
}
void RenderSystem::SeekTo(double seconds) {
  WithCurrentTrack([seconds](Track& track) { track.SeekTo(seconds); });
}
void RenderSystem::ToggleReverse() {
  WithCurrentTrack([](Track& track) { track.ToggleReverse(); });
}
void RenderSystem::ToggleHeadphones() {
  WithCurrentTrack([](Track& track) { track.ToggleHeadphones(); });
}

// The steps below change single values that the render and mixing threads read without a lock;
// the lock is held only so that the Track cannot be destroyed meanwhile.
void RenderSystem::PitchDown(bool alt) {
  StepRatio(&Track::StepPitch, -(alt ? settings_.shift_altstep : settings_.shift_step));
}
void RenderSystem::PitchUp(bool alt) {
  StepRatio(&Track::StepPitch, alt ? settings_.shift_altstep : settings_.shift_step);
}
void RenderSystem::TempoDown(bool alt) {
  StepRatio(&Track::StepTempo, -(alt ? settings_.tempo_altstep : settings_.tempo_step));
}
void RenderSystem::TempoUp(bool alt) {
  StepRatio(&Track::StepTempo, alt ? settings_.tempo_altstep : settings_.tempo_step);
}

void RenderSystem::StepRatio(void (Track::*step)(double), double delta) {
  WithCurrentTrack([step, delta](Track& track) { (track.*step)(delta); });
}

void RenderSystem::ResetPitchTempo() {
  WithCurrentTrack([](Track& track) { track.ResetPitchTempo(); });
}
void RenderSystem::StepVolume(int direction) {
  WithCurrentTrack([direction](Track& track) { track.StepVolume(direction); });
}
void RenderSystem::SetVolume(double db) {
  WithCurrentTrack([db](Track& track) { track.SetVolume(db); });
}
void RenderSystem::ToggleRepeat() {
  WithCurrentTrack([](Track& track) { track.ToggleRepeat(); });
}

void RenderSystem::Run(TrackCommand command) {
  const double value = command.value;
  const bool on = value != 0;
  switch (command.action) {
    case TrackAction::kPlay:
      return Play();
    case TrackAction::kPlayReverse:
      return PlayReverse();
    case TrackAction::kStop:
      return Stop();
    case TrackAction::kTogglePause:
      return TogglePause();
    case TrackAction::kToggleReverse:
      return ToggleReverse();
    case TrackAction::kToggleHeadphones:
      return ToggleHeadphones();
    case TrackAction::kCue:
      return Cue(on);
    case TrackAction::kFastRewind:
      return FastRewind(on);
    case TrackAction::kFastForward:
      return FastForward(on);
    case TrackAction::kSeekTo:
      return SeekTo(value);
    case TrackAction::kPitchDown:
      return PitchDown(on);
    case TrackAction::kPitchUp:
      return PitchUp(on);
    case TrackAction::kTempoDown:
      return TempoDown(on);
    case TrackAction::kTempoUp:
      return TempoUp(on);
    case TrackAction::kResetPitchTempo:
      return ResetPitchTempo();
    case TrackAction::kStepVolume:
      return StepVolume(value < 0 ? -1 : 1);
    case TrackAction::kSetVolume:
      return SetVolume(value);
    case TrackAction::kToggleRepeat:
      return ToggleRepeat();
  }
}

void RenderSystem::Eject(int number) {
  std::lock_guard lock(render_lock_);
  const Track* track = map_.Find(number);
  if (track != nullptr && !track->playing()) RemoveTrack(number);
}

void RenderSystem::StopAll() {
  std::lock_guard lock(render_lock_);
  for (const auto& entry : map_.entries()) entry.second->Stop();
  while (map_.size() > 0) RemoveTrack(map_.entries().front().first);
}

bool RenderSystem::GetTrackSnapshot(int number, TrackSnapshot* out) const {
  *out = TrackSnapshot{};
  std::lock_guard lock(render_lock_);
  const Track* track = map_.Find(number);
  if (track == nullptr) return false;
  out->loaded = true;
  out->title = track->title();
  out->artist = track->artist();
  out->path = track->path();
  out->playing = track->playing();
  out->paused = track->paused();
  out->ended = track->ended();
  out->reverse = track->reverse();
  out->repeat = track->repeat();
  out->headphones = track->headphones();
  out->fast_rewind_held = track->fast_rewind_held();
  out->fast_forward_held = track->fast_forward_held();
  out->cue_held = track->cue_held();
  out->volume_db = track->volume_db();
  out->pitch = track->pitch();
  out->tempo = track->tempo();
  out->position_seconds = track->PlayPosition();
  out->cue_position = track->cue_position();
  out->slot_exists = antidote_.slot(number - 1) != nullptr;
  if (const AntidoteSlot* slot = track->slot()) {
    out->length_seconds = slot->length_seconds();
    out->complete = slot->complete();
    out->load_generation = slot->load_generation();
    out->peaks_per_second = slot->peaks_per_second();
    out->loudness = slot->loudness();
  }
  return true;
}

int RenderSystem::FirstPlayingTrack() const {
  std::lock_guard lock(render_lock_);
  for (const auto& [number, track] : map_.entries()) {
    if (track->playing()) return number;
  }
  return 0;
}

int RenderSystem::track_count() const {
  std::lock_guard lock(render_lock_);
  return static_cast<int>(map_.size());
}

void RenderSystem::RenderPass() {
  std::lock_guard lock(render_lock_);
  const auto& entries = map_.entries();
  for (size_t i = 0; i < entries.size();) {
    Track& track = *entries[i].second;
    if (track.EndedAndDrained()) {
      track.Stop();
      if (settings_.auto_eject && !track.playing()) {
        RemoveTrack(entries[i].first);  // the next entry has moved to index i
        continue;
      }
    }
    while (track.NeedsRender()) {
      if (!(track.reverse() ? track.RenderReverse() : track.RenderForward())) break;
    }
    ++i;
  }
  snapshots_.Reclaim();
}

}  // namespace axo
