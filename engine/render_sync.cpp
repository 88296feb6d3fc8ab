// Beat-matching across Tracks: the leader, sync, and following the leader's tempo. Every
// function runs with render_lock held, so no Track reads or changes meanwhile.
#include <array>
#include <cmath>

#include "engine/beat_sync.h"
#include "engine/render_system.h"

namespace axo {
namespace {

double EffectiveBpm(const Track& track) { return track.grid().bpm * track.tempo(); }

}  // namespace

bool RenderSystem::RunSyncCommand(Track& track, const TrackCommand& command) {
  const bool on = command.value != 0;
  switch (command.action) {
    case TrackAction::kSync:
      Sync(track, true);
      break;
    case TrackAction::kSyncTempo:
      Sync(track, false);
      break;
    case TrackAction::kTempoReset:
      track.SetTempo(1.0);
      break;
    case TrackAction::kNudgeFaster:
      track.HoldNudge(true, on);
      break;
    case TrackAction::kNudgeSlower:
      track.HoldNudge(false, on);
      break;
    case TrackAction::kNudgeOnce:
      track.NudgeOnce(command.value < 0 ? -1 : 1);
      break;
    case TrackAction::kTap:
      track.Tap();
      break;
    case TrackAction::kScaleBpm:
      track.ScaleBpm(command.value);
      break;
    default:
      return false;
  }
  return true;
}

Track* RenderSystem::LeaderOf(int follower) const {
  std::array<LeaderCandidate, kTrackCount> decks{};
  size_t count = 0;
  for (const auto& [number, track] : map_.entries()) {
    if (count == decks.size()) break;
    decks[count++] = {number, track->moving(), HasBeats(track->grid()), track->started()};
  }
  const int leader = ChooseLeader(std::span(decks.data(), count), follower);
  return leader != 0 ? map_.Find(leader) : nullptr;
}

void RenderSystem::Sync(Track& track, bool beats) {
  if (!HasBeats(track.grid())) return track.SetSyncNote(Track::SyncNote::kNoGrid);
  const Track* leader = LeaderOf(track.number());
  if (leader == nullptr) return track.SetSyncNote(Track::SyncNote::kNoLeader);
  const double leader_bpm = EffectiveBpm(*leader);
  track.FollowTempo(MatchTempo(track.grid().bpm, leader_bpm).tempo);
  track.MarkSynced(beats, leader_bpm);
  if (beats && track.moving()) AlignBeats(track, *leader);
}

void RenderSystem::Started(Track& track) {
  track.set_started(++starts_);
  if (!track.beat_synced()) return;
  if (const Track* leader = LeaderOf(track.number())) AlignBeats(track, *leader);
}

void RenderSystem::AlignBeats(Track& track, const Track& leader) {
  // Backwards the beats run the other way; a deck playing backwards is not matched.
  if (track.reverse() || leader.reverse()) return;
  const double multiple = MatchTempo(track.grid().bpm, EffectiveBpm(leader)).multiple;
  const auto offset = [this](const Track& deck) {
    if (!deck.has_pitch_shifter()) return 0.0;
    const auto [from, now] = deck.OffsetSpeeds();
    return shifter_delay_.OffsetFrames(from, now);
  };
  const double leader_offset = offset(leader);
  const double track_offset = offset(track);
  // Without a shifter the tempo does nothing: the deck reads a frame per frame.
  const auto motion = [](const Track& deck, double shifter_offset) {
    return DeckMotion{deck.FrameAfterQueue(shifter_offset),
                      static_cast<double>(deck.queued_frames()),
                      deck.has_pitch_shifter() ? deck.Speed() : 1.0, deck.grid()};
  };
  // Both queues read between two mixes: a mix running now would take from one and not the other.
  snapshots_.AwaitRunningMix();
  const DeckMotion leader_motion = motion(leader, leader_offset);
  const DeckMotion track_motion = motion(track, track_offset);
  const double rate = settings_.sample_rate;
  double shift = PhaseShiftFrames(leader_motion, track_motion, multiple, rate);
  // A deck starting at its beginning cannot go back before it: on to the next beat instead.
  if (track.NextReadFrame() + shift < 0.0)
    shift += MatchingBeatFrames(track.grid(), multiple, rate);
  track.ShiftRead(std::llround(shift));
}

const Track* RenderSystem::LeaderToFollow(const Track& follower) const {
  if (!follower.synced()) return nullptr;
  const Track* leader = LeaderOf(follower.number());
  // Without a leader (it stopped) the deck keeps its tempo, and follows the next one.
  return leader != nullptr && EffectiveBpm(*leader) != follower.followed_bpm() ? leader : nullptr;
}

bool RenderSystem::FollowersUpToDate() const {
  for (const auto& entry : map_.entries()) {
    if (LeaderToFollow(*entry.second) != nullptr) return false;
  }
  return true;
}

void RenderSystem::FollowLeaders() {
  for (const auto& entry : map_.entries()) {
    Track* track = entry.second.get();
    const Track* leader = LeaderToFollow(*track);
    if (leader == nullptr) continue;
    const double leader_bpm = EffectiveBpm(*leader);
    track->FollowTempo(MatchTempo(track->grid().bpm, leader_bpm).tempo);
    track->MarkSynced(track->beat_synced(), leader_bpm);
    if (track->beat_synced() && track->moving()) AlignBeats(*track, *leader);
  }
}

}  // namespace axo
