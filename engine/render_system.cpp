#include "engine/render_system.h"

#include <array>
#include <utility>

namespace axo {

RenderSystem::RenderSystem(Antidote& antidote, const EngineSettings& settings,
                           EngineServices services)
    : antidote_(antidote),
      settings_(settings),
      services_(std::move(services)),
      master_controls_(settings.master),
      mixer_(settings.sample_rate, master_controls_),
      shifter_delay_(services_.create_pitch_shifter, settings_.sample_rate),
      loader_(*this, antidote_, settings_, services_) {}

RenderSystem::~RenderSystem() {
  StopThreads();
  std::lock_guard lock(render_lock_);
  while (map_.size() > 0) RemoveTrack(map_.entries().front().first);
}

void RenderSystem::SetCurrentTrack(int number) {
  current_track_.store(number >= 1 && number <= kTrackCount ? number : 0,
                       std::memory_order_relaxed);
}

void RenderSystem::StartThreads() {
  render_thread_.Start(services_.set_thread_priority, settings_.render_priority,
                       settings_.render_sleep_ms, [this] { RenderPass(); });
  loader_.StartThread();
}

void RenderSystem::StopThreads() {
  render_thread_.Stop();
  loader_.StopThread();
}

bool RenderSystem::Playing(int number) const {
  const Track* track = map_.Find(number);
  return track != nullptr && track->playing();
}

void RenderSystem::RemoveTrack(int number) {
  std::unique_ptr<Track> removed;
  {
    std::lock_guard lock(map_lock_);
    removed = map_.Remove(number);
  }
  if (removed) snapshots_.Publish(map_, std::move(removed));
}

int RenderSystem::LoadableTrack() const {
  std::lock_guard lock(render_lock_);
  const int number = current_track();
  return number != 0 && !Playing(number) ? number : 0;
}

bool RenderSystem::RemoveStoppedTrack(int number) {
  std::lock_guard lock(render_lock_);
  if (Playing(number)) return false;
  RemoveTrack(number);
  return true;
}

void RenderSystem::InsertLoadedTrack(int number, std::unique_ptr<Track> track) {
  std::lock_guard lock(render_lock_);
  std::unique_ptr<Track> replaced;
  {
    std::lock_guard values_lock(map_lock_);
    replaced = map_.Insert(number, std::move(track));
  }
  snapshots_.Publish(map_, std::move(replaced));
}

void RenderSystem::RemoveLoadedTrack(int number) {
  std::lock_guard lock(render_lock_);
  RemoveTrack(number);
}

// The volume and the pitch are single values that the render and mixing threads read without a
// lock: for them map_lock is held only so that the Track cannot be destroyed meanwhile, never
// render_lock, which a render pass holds.
void RenderSystem::Run(TrackCommand command) {
  const int number = command.track != 0 ? command.track : current_track();
  if (command.action == TrackAction::kEject) return Eject(number);
  // The master section's commands need no Track and no lock; a side is `number`'s.
  if (master_controls_.Run(command, number)) return;
  {
    std::lock_guard lock(map_lock_);
    Track* track = map_.Find(number);
    if (track == nullptr || RunValueCommand(*track, command)) return;
  }
  std::lock_guard lock(render_lock_);
  Track* track = map_.Find(number);
  if (track == nullptr) return;
  const bool was_moving = track->moving();
  if (!track->RunCueCommand(command) && !RunSyncCommand(*track, command))
    RunTransportCommand(*track, command);
  if (!was_moving && track->moving()) Started(*track);
}

void RenderSystem::RunTransportCommand(Track& track, const TrackCommand& command) {
  const bool on = command.value != 0;
  const double tempo = TempoStep(command.value);
  switch (command.action) {
    case TrackAction::kPlay:
      return track.Play();
    case TrackAction::kPlayReverse:
      return track.PlayReverse();
    case TrackAction::kStop:
      return track.Stop();
    case TrackAction::kTogglePause:
      return track.TogglePause(snapshots_);
    case TrackAction::kToggleReverse:
      return track.ToggleReverse();
    case TrackAction::kToggleHeadphones:
      return track.ToggleHeadphones();
    case TrackAction::kCue:
      return track.Cue(on);
    case TrackAction::kFastRewind:
      return track.FastRewind(on);
    case TrackAction::kFastForward:
      return track.FastForward(on);
    case TrackAction::kSeekTo:
      return track.SeekTo(command.value);
    case TrackAction::kSeekBy:
      return track.SeekBy(command.value);
    case TrackAction::kTempoDown:
      return track.StepTempo(-tempo);
    case TrackAction::kTempoUp:
      return track.StepTempo(tempo);
    case TrackAction::kResetPitchTempo:
      return track.ResetPitchTempo();
    case TrackAction::kToggleRepeat:
      return track.ToggleRepeat();
    case TrackAction::kSetTempo:
      return track.SetTempo(command.value);
    case TrackAction::kEject:
      return;  // the map's business, not the Track's: above
    default:
      return;  // the hot cues, loops, beat-matching and the master section: Run, above
  }
}

// The tempo is not among them: a tempo change ends a sync, which the render pass follows.
bool RenderSystem::RunValueCommand(Track& track, const TrackCommand& command) const {
  const double shift = command.value != 0 ? settings_.shift_altstep : settings_.shift_step;
  switch (command.action) {
    case TrackAction::kPitchDown:
      track.StepPitch(-shift);
      return true;
    case TrackAction::kPitchUp:
      track.StepPitch(shift);
      return true;
    case TrackAction::kSetPitch:
      track.SetPitch(command.value);
      return true;
    case TrackAction::kStepVolume:
      track.StepVolume(command.value < 0 ? -1 : 1);
      return true;
    case TrackAction::kSetVolume:
      track.SetVolume(command.value);
      return true;
    default:
      return false;
  }
}

double RenderSystem::TempoStep(double value) const {
  if (value == 2) return kTempoFineStep;
  return value != 0 ? settings_.tempo_altstep : settings_.tempo_step;
}

MasterSnapshot RenderSystem::TakeMasterSnapshot() {
  MasterSnapshot snapshot = PeekMasterSnapshot();
  mixer_.TakeReadings(&snapshot);
  return snapshot;
}

MasterSnapshot RenderSystem::PeekMasterSnapshot() const {
  MasterSnapshot snapshot;
  master_controls_.Fill(&snapshot);
  return snapshot;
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

void RenderSystem::SetHotCues(int number, uint64_t load_generation, const Track::HotCues& cues,
                              std::string note) {
  std::lock_guard lock(render_lock_);
  Track* track = map_.Find(number);
  if (track != nullptr && track->slot() != nullptr &&
      track->slot()->load_generation() == load_generation)
    track->SetHotCues(cues, std::move(note));
}

// The single values, which need neither lock beyond the Track's lifetime.
void RenderSystem::FillValues(const Track& track, TrackSnapshot* out) {
  out->loaded = true;
  out->playing = track.playing();
  out->paused = track.paused();
  out->volume_db = track.volume_db();
  out->pitch = track.pitch();
  out->tempo = track.tempo();
}

bool RenderSystem::GetTrackSnapshot(int number, TrackSnapshot* out) const {
  *out = TrackSnapshot{};
  std::lock_guard lock(render_lock_);
  const Track* track = map_.Find(number);
  if (track == nullptr) return false;
  FillValues(*track, out);
  out->title = track->title();
  out->artist = track->artist();
  out->path = track->path();
  out->load_note = track->load_note();
  out->ended = track->ended();
  out->reverse = track->reverse();
  out->repeat = track->repeat();
  out->headphones = track->headphones();
  out->fast_rewind_held = track->fast_rewind_held();
  out->fast_forward_held = track->fast_forward_held();
  out->cue_held = track->cue_held();
  out->position_seconds = track->PlayPosition();
  out->next_mix_position_seconds = track->NextMixPosition();
  out->queued_frames = track->queued_frames();
  out->cue_position = track->cue_position();
  track->DescribeCues(out);
  out->slot_exists = antidote_.slot(number - 1) != nullptr;
  if (const AntidoteSlot* slot = track->slot()) {
    out->length_seconds = slot->length_seconds();
    out->complete = slot->complete();
    out->load_generation = slot->load_generation();
    out->peaks_per_second = slot->peaks_per_second();
    out->loudness = slot->loudness();
  }
  out->tempo_key = track->tempo_key();
  track->DescribeSync(out);
  return true;
}

bool RenderSystem::GetTrackValues(int number, TrackSnapshot* out) const {
  *out = TrackSnapshot{};
  std::lock_guard lock(map_lock_);
  const Track* track = map_.Find(number);
  if (track == nullptr) return false;
  FillValues(*track, out);
  return true;
}

void RenderSystem::SetTempoKey(int number, uint64_t load_generation, const TempoKey& tempo_key) {
  std::lock_guard lock(render_lock_);
  Track* track = map_.Find(number);
  if (track != nullptr && track->slot() != nullptr &&
      track->slot()->load_generation() == load_generation) {
    track->set_tempo_key(tempo_key);
  }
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

void RenderSystem::RenderPass() { RunRenderPass(nullptr); }

void RenderSystem::RenderPass(RenderCrew& crew) { RunRenderPass(&crew); }

RenderSystem::DueTracks RenderSystem::StopEndedAndFindDue() {
  const auto& entries = map_.entries();
  DueTracks due;
  for (size_t i = 0; i < entries.size();) {
    Track& track = *entries[i].second;
    if (track.EndedAndDrained()) {
      track.Stop();
      if (settings_.auto_eject && !track.playing()) {
        RemoveTrack(entries[i].first);  // the next entry has moved to index i
        continue;
      }
    }
    if (track.NeedsRender() && due.count < kTrackCount) due.tracks[due.count++] = &track;
    ++i;
  }
  return due;
}

void RenderSystem::Render(Track& track) {
  while (track.NeedsRender()) {
    if (!(track.reverse() ? track.RenderReverse() : track.RenderForward())) break;
  }
}

void RenderSystem::RunRenderPass(RenderCrew* crew) {
  std::lock_guard lock(render_lock_);
  FollowLeaders();
  const DueTracks due = StopEndedAndFindDue();
  if (crew != nullptr && due.count > 1) {
    crew->Run(due.count, [&due](int i) { Render(*due.tracks[i]); });
  } else {
    for (int i = 0; i < due.count; ++i) Render(*due.tracks[i]);
  }
  snapshots_.Reclaim();
}

bool RenderSystem::PassIgnoresMix(int64_t frames) const {
  for (const auto& entry : map_.entries()) {
    const Track& track = *entry.second;
    if (track.Audible() && (track.ended() || track.queued_frames() < frames)) return false;
  }
  return FollowersUpToDate();
}

bool RenderSystem::RenderPassBeside(RenderCrew& crew, int64_t frames,
                                    const std::function<void()>& mix) {
  std::lock_guard lock(render_lock_);
  if (!PassIgnoresMix(frames)) return false;
  const auto& entries = map_.entries();
  for (const auto& entry : entries) {
    if (entry.second->Audible()) {
      entry.second->queue().PlanTake(frames * 2 * static_cast<int64_t>(sizeof(double)));
    }
  }
  // Nothing has ended and no follower moves: the pass only renders.
  const DueTracks due = StopEndedAndFindDue();
  crew.Run(due.count + 1, [&](int i) { i == 0 ? mix() : Render(*due.tracks[i - 1]); });
  for (const auto& entry : entries) entry.second->queue().EndPlannedTake();
  snapshots_.Reclaim();
  return true;
}

}  // namespace axo
