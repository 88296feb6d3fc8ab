#include "tools/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace axo::tool {
namespace {

// libpng reports errors by longjmp; everything that owns memory lives outside the jumping frame.
bool EncodeRows(FILE* file, const std::vector<png_bytep>& rows, int width, int height,
                std::string* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    *error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = "PNG encoding failed";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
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
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = rgba.data() + static_cast<size_t>(y) * width * 4;
    rows[y] = row;
    const uint32_t* source = pixels + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const uint32_t argb = source[x];
      row[4 * x + 0] = static_cast<uint8_t>(argb >> 16);
      row[4 * x + 1] = static_cast<uint8_t>(argb >> 8);
      row[4 * x + 2] = static_cast<uint8_t>(argb);
      row[4 * x + 3] = static_cast<uint8_t>(argb >> 24);
    }
  }
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    *error = std::error_code(errno, std::generic_category()).message();
    return false;
  }
  bool ok = EncodeRows(file, rows, width, height, error);
  if (std::fclose(file) != 0 && ok) {
    *error = std::error_code(errno, std::generic_category()).message();
    ok = false;
  }
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace axo::tool
