#include "ui/png_decoder.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/text_file.h"

namespace axo::ui {

bool DecodePng(const std::vector<unsigned char>& bytes, ArgbPixels& out) {
  if (bytes.empty()) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // The simplified API keeps libpng's longjmp inside libpng and reports failure in the result.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSkinSide || image.height > kMaxSkinSide) {
    png_image_free(&image);
    return false;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine.
  image.format = PNG_FORMAT_BGRA;
  ArgbPixels decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  decoded.pixels.resize(static_cast<size_t>(decoded.width) * decoded.height);
  const bool finished = png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) != 0;
  const bool failed = (image.warning_or_error & PNG_IMAGE_ERROR) != 0;
  png_image_free(&image);
  if (!finished || failed) return false;
  out = std::move(decoded);
  return true;
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
  // Only a regular file, so that a FIFO in its place cannot stall start-up.
  const int fd = OpenRegularFileForReading(path);
  if (fd < 0) return false;
  FILE* opened = fdopen(fd, "rb");
  if (opened == nullptr) {
    close(fd);
    return false;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> file(opened, &std::fclose);
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file.get());
  // A skin larger than this is not a button strip; refuse it before allocating.
  constexpr long kMaxFileBytes = 64L << 20;
  if (size < 0 || size > kMaxFileBytes || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
  std::vector<unsigned char> data(static_cast<size_t>(size));
  if (size > 0 && std::fread(data.data(), 1, data.size(), file.get()) != data.size()) return false;
  bytes = std::move(data);
  return true;
}

}  // namespace axo::ui
