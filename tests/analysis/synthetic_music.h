// Short music-like signals made in the test, interleaved stereo at 44.1 kHz: a drum pattern at a
// known tempo, chords in a known key.
#pragma once

#include <cstddef>
#include <vector>

namespace axo::analysis::test {

constexpr double kRate = 44100.0;

// A kick on every beat, a snare on every second one and a hat half way between, from
// `first_beat` on, for `seconds`.
std::vector<double> DrumLoop(double bpm, double first_beat, double seconds);

// Chords of `chord_seconds` each, root position plus the root an octave up, with six harmonics;
// the progression as (semitones above the tonic, minor chord), repeated for `seconds`.
struct Chord {
  int root;
  bool minor;
};
std::vector<double> Chords(int tonic, const std::vector<Chord>& progression, double seconds,
                           double chord_seconds = 2.0);

// `a` + `b` sample by sample (the longer one's length).
std::vector<double> Mixed(const std::vector<double>& a, const std::vector<double>& b);

}  // namespace axo::analysis::test
