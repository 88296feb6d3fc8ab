#include "engine/waveform_points.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

namespace axo {

WaveformPoints::WaveformPoints(double sample_rate)
    // Rates below 100 Hz would give points of no frames at all.
    : frames_per_point_(
          std::max<int64_t>(1, static_cast<int64_t>(sample_rate / kPointsPerSecond))) {}

void WaveformPoints::Reset() {
  points_.clear();
  pending_frames_ = 0;
  pending_sum_ = 0.0f;
  Invalidate();
}

bool WaveformPoints::Reserve(double seconds) {
  const double points = (std::floor(seconds) + 1.0) * kPointsPerSecond;
  try {
    points_.reserve(static_cast<size_t>(points));
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void WaveformPoints::Add(const double* samples, int64_t frames) {
  int64_t i = 0;
  while (i < frames) {
    // The frames of the point under way, summed in order as before, without a test per frame.
    const int64_t end = std::min(frames, i + (frames_per_point_ - pending_frames_));
    float sum = pending_sum_;
    for (int64_t k = i; k < end; ++k)
      sum += std::min(std::fabs(static_cast<float>(samples[2 * k])), 1.0f);
    pending_frames_ += end - i;
    pending_sum_ = sum;
    i = end;
    if (pending_frames_ < frames_per_point_) return;
    try {
      points_.push_back(pending_sum_ / static_cast<float>(frames_per_point_));
    } catch (const std::bad_alloc&) {
      // Out of memory: the outline stops here, the samples are still stored.
    }
    pending_frames_ = 0;
    pending_sum_ = 0.0f;
  }
}

bool WaveformPoints::UpToDate(const Painted& painted, int64_t width, int height) const {
  return painted.generation == generation_ && painted.image.width() == width &&
         painted.image.height() == height;
}

void WaveformPoints::DrawColumn(ArgbImage& image, int column, float point) const {
  const int height = image.height();
  const int bar = static_cast<int>(static_cast<double>(height) * point);
  const int y0 = (height - bar) / 2;
  image.DrawVerticalLine(column, y0, y0 + bar, kLine, 1.0);
}

void WaveformPoints::DrawFull(int64_t columns, int height) {
  if (columns <= 0 || columns > INT_MAX || height <= 0) return;
  if (UpToDate(full_, columns, height)) return;
  if (!full_.image.Resize(static_cast<int>(columns), height)) return;
  full_.image.Fill(kBackground);
  const int64_t drawn = std::min(count(), columns);
  for (int64_t i = 0; i < drawn; ++i)
    DrawColumn(full_.image, static_cast<int>(i), points_[static_cast<size_t>(i)]);
  full_.generation = generation_;
}

void WaveformPoints::DrawFit(int width, int height) {
  if (width <= 0 || height <= 0) return;
  if (UpToDate(fit_, width, height)) return;
  if (!fit_.image.Resize(width, height)) return;
  fit_.image.Fill(kBackground);
  const unsigned __int128 total = static_cast<unsigned __int128>(count());
  if (total > 0) {
    // Each column shows the loudest point of its span, so no beat falls between two columns; with
    // fewer points than columns a point spans several columns.
    for (int column = 0; column < width; ++column) {
      const auto first = points_.begin() + static_cast<int64_t>(column * total / width);
      const auto end =
          std::max(first + 1, points_.begin() + static_cast<int64_t>((column + 1) * total / width));
      DrawColumn(fit_.image, column, *std::max_element(first, end));
    }
  }
  fit_.generation = generation_;
}

uint64_t WaveformPoints::MemoryBytes() const {
  const auto image_bytes = [](const ArgbImage& image) {
    return static_cast<uint64_t>(image.width()) * image.height() * sizeof(uint32_t);
  };
  return points_.capacity() * sizeof(float) + image_bytes(full_.image) + image_bytes(fit_.image);
}

}  // namespace axo
