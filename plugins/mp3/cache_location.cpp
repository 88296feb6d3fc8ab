#include "plugins/mp3/cache_location.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace axo::mp3 {
namespace {

std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

// Two independent 64-bit hashes (FNV-1a and a multiply-rotate mix) side by side.
std::string PathHash(const std::string& path) {
  uint64_t fnv = 0xCBF29CE484222325ull;
  uint64_t mix = 0x9E3779B97F4A7C15ull ^ path.size();
  for (unsigned char c : path) {
    fnv = (fnv ^ c) * 0x100000001B3ull;
    mix = (mix ^ c) * 0xFF51AFD7ED558CCDull;
    mix = (mix << 31) | (mix >> 33);
  }
  char text[33];
  std::snprintf(text, sizeof(text), "%016llx%016llx", static_cast<unsigned long long>(fnv),
                static_cast<unsigned long long>(mix));
  return text;
}

}  // namespace

std::string FrameIndexCacheFolder() {
  std::string base = AbsoluteVariable("XDG_CACHE_HOME");
  if (base.empty()) {
    const std::string home = AbsoluteVariable("HOME");
    if (home.empty()) return std::string();
    base = home + "/.cache";
  }
  const std::string folder = base + "/AXO/frame-index/";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error) ? folder : std::string();
}

std::string FrameIndexCachePath(const std::string& folder, const std::string& mp3_path) {
  return folder + PathHash(mp3_path) + ".ridx";
}

}  // namespace axo::mp3
