// The waveform outline of one slot: 100 points per second of the left channel's mean magnitude,
// and the two images painted from them. Used inside the slot's operations, under its lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/argb_image.h"

namespace axo {

class WaveformPoints {
 public:
  static constexpr int kPointsPerSecond = 100;
  static constexpr uint32_t kBackground = 0xFF333333;
  static constexpr uint32_t kLine = 0xFFFFFF80;

  explicit WaveformPoints(double sample_rate);

  // Forgets the points and marks the images out of date; keeps the memory.
  void Reset();
  // Makes room for `seconds` worth of points; false when memory is short.
  bool Reserve(double seconds);
  // Adds the left channel of `frames` interleaved stereo frames.
  void Add(const double* samples, int64_t frames);
  // Marks the images out of date (new contents).
  void Invalidate() { ++generation_; }

  int64_t count() const { return static_cast<int64_t>(points_.size()); }
  float point(int64_t index) const { return points_[static_cast<size_t>(index)]; }
  int64_t frames_per_point() const { return frames_per_point_; }

  // Full image: `columns` wide, one column per point. Fit image: exactly `width` columns, column c
  // showing the largest of the points floor(c * count / width) up to floor((c + 1) * count / width)
  // (at least the first). Each redraws only when out of date; a width or height of 0 or less draws
  // nothing.
  void DrawFull(int64_t columns, int height);
  void DrawFit(int width, int height);
  const ArgbImage& full_image() const { return full_.image; }
  const ArgbImage& fit_image() const { return fit_.image; }

  uint64_t MemoryBytes() const;

 private:
  struct Painted {
    ArgbImage image;
    uint64_t generation = 0;
  };
  void DrawColumn(ArgbImage& image, int column, float point) const;
  bool UpToDate(const Painted& painted, int64_t width, int height) const;

  const int64_t frames_per_point_;
  std::vector<float> points_;  // capacity grows, never shrinks
  int64_t pending_frames_ = 0;
  float pending_sum_ = 0.0f;
  uint64_t generation_ = 1;
  Painted full_;
  Painted fit_;
};

}  // namespace axo
