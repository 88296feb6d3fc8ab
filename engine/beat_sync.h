// The arithmetic of beat-matching: which deck leads, the tempo that gives a deck the leader's
// beats per minute (in the octave nearest its own), and the move of its read that puts its beats
// on the leader's. Pure functions; the render system calls them with render_lock held.
#pragma once

#include <cstdint>
#include <span>

#include "engine/loop_math.h"

namespace axo {

struct LeaderCandidate {
  int number = 0;
  bool moving = false;  // playing and not paused
  bool has_grid = false;
  uint64_t started = 0;  // the order of its last start: the lower, the earlier
};

// The moving deck with a grid that was started first, `follower` excluded; 0 for none.
int ChooseLeader(std::span<const LeaderCandidate> decks, int follower);

struct TempoMatch {
  double tempo = 0.0;     // the follower's tempo ratio; 0 when either BPM is not a positive number
  double multiple = 1.0;  // follower beats per leader beat: 0.5, 1 or 2
};

// The tempo that makes `follower_bpm` (of its grid) play at `leader_bpm` (the leader's effective
// BPM), or at half or double that when that asks less of the follower's tempo (87 against 174
// plays at 87).
TempoMatch MatchTempo(double follower_bpm, double leader_bpm);

// A deck from now on: the frame of its file its read stands at, how many output frames pass
// before that frame is heard, and the input frames per output frame from there.
struct DeckMotion {
  double read_frame = 0.0;
  double ahead_frames = 0.0;
  double speed = 1.0;
  BeatGrid grid;
};

// How far the follower's read must move (input frames; positive: on) so that from the moment
// both decks play at their given speeds, its beats fall on the leader's: never more than half
// of the follower's beat (of a leader's beat, when the follower beats twice as slowly). 0
// without both grids.
double PhaseShiftFrames(const DeckMotion& leader, const DeckMotion& follower, double multiple,
                        double rate);
// The input frames between the follower's beats that can meet the leader's: a shift by this
// many lines them up as well. 0 without a grid.
double MatchingBeatFrames(const BeatGrid& follower, double multiple, double rate);

}  // namespace axo
