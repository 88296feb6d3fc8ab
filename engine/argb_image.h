// A plain off-screen 32-bit ARGB image (0xAARRGGBB, rows top to bottom), drawn by the engine and
// copied by whoever shows or saves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace axo {

class ArgbImage {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  const uint32_t* pixels() const { return pixels_.data(); }
  uint32_t Pixel(int x, int y) const { return pixels_[Index(x, y)]; }

  // False (and an empty image) when the size is negative or the memory cannot be had.
  bool Resize(int width, int height);
  void Fill(uint32_t argb);
  // Blends `argb` at `opacity` (0..1) over the pixels of column x, rows y0 up to but not including
  // y1; parts outside the image are skipped.
  void DrawVerticalLine(int x, int y0, int y1, uint32_t argb, double opacity);

 private:
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + x;
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace axo
