// The key of a mono signal at 44.1 kHz: libqm-dsp's GetKeyMode rates the 24 keys for every block
// of about 0.74 s (from the chroma of the blocks before it); the key of the track is the one with
// the highest rating summed over its blocks. Ours: the opening blocks count more, and GetKeyMode
// hears the signal above 400 Hz only, where chords and tunes are, not the kick drum and the bass
// (whose overtones, a major third and a flat seventh above each root, blur the chroma).
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "analysis/high_pass.h"
#include "analysis/musical_key.h"

class GetKeyMode;

namespace axo::analysis {

class KeyFinder {
 public:
  static constexpr double kSampleRate = 44100.0;

  KeyFinder();
  ~KeyFinder();
  KeyFinder(const KeyFinder&) = delete;
  KeyFinder& operator=(const KeyFinder&) = delete;

  void Add(const double* mono, size_t count);
  // None when no block had sound enough to tell.
  std::optional<MusicalKey> Finish();

 private:
  void FinishBlock();

  std::unique_ptr<GetKeyMode> keys_;
  HighPass high_pass_;
  std::vector<double> block_;
  size_t filled_ = 0;
  std::array<double, kKeyCount> strengths_{};
  int blocks_ = 0;
};

}  // namespace axo::analysis
