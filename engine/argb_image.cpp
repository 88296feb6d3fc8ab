#include "engine/argb_image.h"

#include <algorithm>
#include <new>

namespace axo {

bool ArgbImage::Resize(int width, int height) {
  if (width < 0 || height < 0) return false;
  const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (count > pixels_.max_size()) return false;
  try {
    pixels_.resize(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    width_ = height_ = 0;
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void ArgbImage::Fill(uint32_t argb) {
  std::fill(pixels_.begin(), pixels_.begin() + static_cast<size_t>(width_) * height_, argb);
}

void ArgbImage::DrawVerticalLine(int x, int y0, int y1, uint32_t argb, double opacity) {
  if (x < 0 || x >= width_) return;
  y0 = std::max(y0, 0);
  y1 = std::min(y1, height_);
  const double alpha = std::clamp(opacity, 0.0, 1.0) * static_cast<double>(argb >> 24) / 255.0;
  const uint32_t weight = static_cast<uint32_t>(alpha * 256.0 + 0.5);
  for (int y = y0; y < y1; ++y) {
    uint32_t& pixel = pixels_[Index(x, y)];
    if (weight >= 256) {
      pixel = argb | 0xFF000000u;
      continue;
    }
    uint32_t blended = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t src = (argb >> shift) & 0xFF;
      const uint32_t dst = (pixel >> shift) & 0xFF;
      blended |= ((src * weight + dst * (256 - weight) + 128) >> 8) << shift;
    }
    pixel = blended;
  }
}

}  // namespace axo
