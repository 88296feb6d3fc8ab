#include "ui/png_decoder.h"

#include <png.h>

#include <cstring>

namespace axo::ui {

bool DecodePng(std::string_view bytes, ArgbPixels& out) {
  if (bytes.empty()) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // The simplified API keeps libpng's longjmp inside libpng and reports failure in the result.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSkinSide ||
      image.height > kMaxSkinSide) {
    png_image_free(&image);
    return false;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  ArgbPixels decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.pixels.resize(static_cast<size_t>(decoded.width) * decoded.height);
  const bool finished =
      png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) != 0;
  const bool failed = (image.warning_or_error & PNG_IMAGE_ERROR) != 0;
  png_image_free(&image);
  if (!finished || failed) return false;
  out = std::move(decoded);
  return true;
}

}  // namespace axo::ui
