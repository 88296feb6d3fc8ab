// PNG bytes to 32-bit ARGB pixels through libpng, with the size limits the skin accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace axo::ui {

struct ArgbPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row-major, 0xAARRGGBB, not premultiplied
};

constexpr int kMaxSkinSide = 4096;

// A skin file larger than this is not a button strip; it is refused before it is read.
constexpr size_t kMaxSkinFileBytes = 64u << 20;

// False (and `out` untouched) for bytes that are not a PNG, a damaged PNG, or an image with a side
// of 0 or above kMaxSkinSide.
bool DecodePng(std::string_view bytes, ArgbPixels& out);

}  // namespace axo::ui
