#include "engine/beat_sync.h"

#include <algorithm>
#include <cmath>

namespace axo {
namespace {

// The beat (a real number) the deck's heard frame lies on `output_frames` from now, once past
// its ahead frames.
double BeatAt(const DeckMotion& deck, double output_frames, double rate) {
  const double frame = deck.read_frame + (output_frames - deck.ahead_frames) * deck.speed;
  return (frame / rate - deck.grid.first_beat_seconds) * deck.grid.bpm / 60.0;
}

// `value` brought into [-period / 2, period / 2).
double Wrapped(double value, double period) {
  double rest = std::fmod(value, period);
  if (rest >= period / 2) rest -= period;
  if (rest < -period / 2) rest += period;
  return rest;
}

}  // namespace

int ChooseLeader(std::span<const LeaderCandidate> decks, int follower) {
  const LeaderCandidate* leader = nullptr;
  for (const LeaderCandidate& deck : decks) {
    if (deck.number == follower || !deck.moving || !deck.has_grid) continue;
    if (leader == nullptr || deck.started < leader->started) leader = &deck;
  }
  return leader != nullptr ? leader->number : 0;
}

TempoMatch MatchTempo(double follower_bpm, double leader_bpm) {
  if (!(follower_bpm > 0.0) || !(leader_bpm > 0.0) || !std::isfinite(follower_bpm) ||
      !std::isfinite(leader_bpm))
    return {};
  TempoMatch best;
  for (const double multiple : {1.0, 0.5, 2.0}) {
    const double tempo = multiple * leader_bpm / follower_bpm;
    if (best.tempo == 0.0 || std::abs(std::log(tempo)) < std::abs(std::log(best.tempo)))
      best = {tempo, multiple};
  }
  return best;
}

double PhaseShiftFrames(const DeckMotion& leader, const DeckMotion& follower, double multiple,
                        double rate) {
  if (!HasBeats(leader.grid) || !HasBeats(follower.grid) || !(rate > 0.0) || !(multiple > 0.0))
    return 0.0;
  // From here on both move at their speeds: the gap between their beats stays.
  const double from = std::max(leader.ahead_frames, follower.ahead_frames);
  const double gap = multiple * BeatAt(leader, from, rate) - BeatAt(follower, from, rate);
  // A follower beating half as fast lands on every other leader beat: either one will do.
  const double period = std::min(1.0, multiple);
  return Wrapped(gap, period) / period * MatchingBeatFrames(follower.grid, multiple, rate);
}

double MatchingBeatFrames(const BeatGrid& follower, double multiple, double rate) {
  if (!HasBeats(follower) || !(multiple > 0.0)) return 0.0;
  return std::min(1.0, multiple) * 60.0 * rate / follower.bpm;
}

}  // namespace axo
