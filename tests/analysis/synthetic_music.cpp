#include "tests/analysis/synthetic_music.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace axo::analysis::test {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

void Place(std::vector<double>& out, const std::vector<double>& mono, double at_seconds) {
  const auto start = static_cast<size_t>(std::lround(at_seconds * kRate));
  for (size_t i = 0; i < mono.size() && 2 * (start + i) + 1 < out.size(); ++i) {
    out[2 * (start + i)] += mono[i];
    out[2 * (start + i) + 1] += mono[i];
  }
}

std::vector<double> Kick() {
  std::vector<double> kick(static_cast<size_t>(0.3 * kRate));
  double phase = 0;
  for (size_t i = 0; i < kick.size(); ++i) {
    const double t = i / kRate;
    phase += kTwoPi * (50 + 100 * std::exp(-t * 30)) / kRate;
    kick[i] = 0.8 * std::sin(phase) * std::exp(-t * 10);
  }
  return kick;
}

// Noise through a first difference (bright), decaying at `decay` per second, with a tone of
// `tone_hz` (0: none) below it.
std::vector<double> Noisy(double seconds, double gain, double decay, double tone_hz) {
  std::vector<double> sound(static_cast<size_t>(seconds * kRate));
  uint32_t seed = 99;
  double last = 0;
  for (size_t i = 0; i < sound.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double noise = static_cast<double>(seed >> 8) / (1 << 23) - 1;
    const double t = i / kRate;
    sound[i] =
        gain * ((noise - last) + 0.5 * std::sin(kTwoPi * tone_hz * t)) * std::exp(-t * decay);
    last = noise;
  }
  return sound;
}

double Frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

}  // namespace

std::vector<double> DrumLoop(double bpm, double first_beat, double seconds) {
  std::vector<double> out(2 * static_cast<size_t>(seconds * kRate), 0.0);
  const std::vector<double> kick = Kick(), hat = Noisy(0.05, 0.1, 80, 0),
                            snare = Noisy(0.2, 0.3, 20, 190);
  const double period = 60.0 / bpm;
  int beat = 0;
  for (double t = first_beat; t < seconds; t = first_beat + ++beat * period) {
    Place(out, kick, t);
    if (beat % 2 == 1) Place(out, snare, t);
    Place(out, hat, t + period / 2);
  }
  return out;
}

std::vector<double> Chords(int tonic, const std::vector<Chord>& progression, double seconds,
                           double chord_seconds) {
  std::vector<double> out(2 * static_cast<size_t>(seconds * kRate), 0.0);
  std::vector<double> tone(static_cast<size_t>(chord_seconds * kRate));
  for (int n = 0; n * chord_seconds < seconds; ++n) {
    const Chord& chord = progression[n % progression.size()];
    const int root = 48 + (tonic + chord.root) % 12;
    for (int note : {root, root + (chord.minor ? 3 : 4), root + 7, root + 12}) {
      for (size_t i = 0; i < tone.size(); ++i) {
        const double t = i / kRate;
        double v = 0;
        for (int k = 1; k <= 6; ++k) v += std::sin(kTwoPi * Frequency(note) * k * t) / k;
        tone[i] = 0.06 * v * std::min(1.0, t / 0.01) * std::min(1.0, (chord_seconds - t) / 0.02);
      }
      Place(out, tone, n * chord_seconds);
    }
  }
  return out;
}

std::vector<double> Mixed(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> out = a.size() >= b.size() ? a : b;
  const std::vector<double>& other = a.size() >= b.size() ? b : a;
  for (size_t i = 0; i < other.size(); ++i) out[i] += other[i];
  return out;
}

}  // namespace axo::analysis::test
