#include "tools/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace axo::tool {
namespace {

// One row of 0xAARRGGBB pixels as R, G, B, A bytes.
void ToRgba(const uint32_t* argb, int width, uint8_t* rgba) {
  for (int x = 0; x < width; ++x) {
    rgba[4 * x + 0] = static_cast<uint8_t>(argb[x] >> 16);
    rgba[4 * x + 1] = static_cast<uint8_t>(argb[x] >> 8);
    rgba[4 * x + 2] = static_cast<uint8_t>(argb[x]);
    rgba[4 * x + 3] = static_cast<uint8_t>(argb[x] >> 24);
  }
}

// libpng reports errors by longjmp; everything that owns memory lives outside the jumping frame.
// Rows are converted one at a time, so a large image is not held twice.
bool EncodeRows(FILE* file, const uint32_t* pixels, int width, int height, int stride,
                std::vector<uint8_t>& row, std::string* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    *error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  errno = 0;  // a failed write of the file sets it before libpng jumps back
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = errno != 0 ? std::error_code(errno, std::generic_category()).message()
                        : "PNG encoding failed";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    ToRgba(pixels + static_cast<size_t>(y) * stride, width, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
              std::string* error) {
  if (width <= 0 || height <= 0 || stride < width || pixels == nullptr) {
    *error = "empty image";
    return false;
  }
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = std::error_code(errno, std::generic_category()).message();
    return false;
  }
  bool ok = EncodeRows(file, pixels, width, height, stride, row, error);
  if (std::fclose(file) != 0 && ok) {
    *error = std::error_code(errno, std::generic_category()).message();
    ok = false;
  }
  return ok;
}

}  // namespace axo::tool
