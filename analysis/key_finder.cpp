#include "analysis/key_finder.h"

#include <qm-dsp/dsp/keydetection/GetKeyMode.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace axo::analysis {
namespace {

constexpr float kTuningHz = 440.0f;
constexpr double kHighPassHz = 400.0;
// Blocks over which GetKeyMode averages its chroma, and over which it takes the median key.
constexpr double kChromaBlocks = 5;
constexpr double kMedianBlocks = 5;
// Music states its key as it begins, on the tonic chord; later the harmony wanders, and a loop of
// the relative major's chords (i VI III VII) is the relative major's scale throughout. So the
// first blocks with sound, about 3.7 s, count eight times.
constexpr int kOpeningBlocks = 5;
constexpr double kOpeningWeight = 8.0;
// GetKeyMode::process turns its key profiles round in place, and they are shared by every
// instance: two blocks at once on two threads read each other's half-turned profiles.
std::mutex key_mode_lock;

// A block quieter than this (RMS, -80 dBFS) says nothing about the key.
constexpr double kSilentSquare = 1e-8;

}  // namespace

KeyFinder::KeyFinder()
    : keys_(std::make_unique<GetKeyMode>(static_cast<int>(kSampleRate), kTuningHz, kChromaBlocks,
                                         kMedianBlocks)),
      high_pass_(kHighPassHz, kSampleRate),
      block_(keys_->getBlockSize(), 0.0) {}

KeyFinder::~KeyFinder() = default;

void KeyFinder::Add(const double* mono, size_t count) {
  while (count > 0) {
    const size_t take = std::min(count, block_.size() - filled_);
    std::memcpy(block_.data() + filled_, mono, take * sizeof(double));
    high_pass_.Process(block_.data() + filled_, take);
    filled_ += take, mono += take, count -= take;
    if (filled_ == block_.size()) FinishBlock();
  }
}

void KeyFinder::FinishBlock() {
  filled_ = 0;
  double squares = 0;
  for (double s : block_) squares += s * s;
  if (squares / static_cast<double>(block_.size()) < kSilentSquare) return;
  std::lock_guard lock(key_mode_lock);
  keys_->process(block_.data());
  // Its strengths count C..B major, then C..B minor, as MusicalKey does.
  const double* strengths = keys_->getKeyStrengths();
  const double weight = blocks_ < kOpeningBlocks ? kOpeningWeight : 1.0;
  for (int key = 0; key < kKeyCount; ++key) strengths_[key] += weight * strengths[key];
  ++blocks_;
}

std::optional<MusicalKey> KeyFinder::Finish() {
  if (blocks_ == 0) return std::nullopt;
  const auto best = std::max_element(strengths_.begin(), strengths_.end());
  return static_cast<MusicalKey>(best - strengths_.begin());
}

}  // namespace axo::analysis
