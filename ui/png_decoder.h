// PNG bytes to 32-bit ARGB pixels through libpng, with the size limits the skin accepts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace axo::ui {

struct ArgbPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row-major, 0xAARRGGBB, not premultiplied
};

constexpr int kMaxSkinSide = 4096;

// False (and `out` untouched) for bytes that are not a PNG, a damaged PNG, or an image with a side of
// 0 or above kMaxSkinSide.
bool DecodePng(const std::vector<unsigned char>& bytes, ArgbPixels& out);

// Reads the whole file; false when it cannot be read or is not a regular file.
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes);

}  // namespace axo::ui
