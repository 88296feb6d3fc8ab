// Reads back a PNG file as 8-bit RGBA rows, for checking what axo-tool wrote.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace axo::tool::testing {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel
};

// False when the file is not a readable PNG.
bool ReadPng(const std::string& path, RgbaImage* image);

}  // namespace axo::tool::testing
