// Writes 32-bit ARGB pixels (0xAARRGGBB per pixel, rows top to bottom) as an 8-bit RGBA PNG.
#pragma once

#include <cstdint>
#include <string>

namespace axo::tool {

// `stride` is the distance between rows in pixels. Returns false, with `error` set, when the file
// cannot be written; what was written stays for the caller to discard (output_file.h).
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
              std::string* error);

}  // namespace axo::tool
