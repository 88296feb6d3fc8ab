#include "plugins/mp3/cache_location.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/program_folder.h"

namespace axo::mp3 {
namespace {

std::string AbsoluteVariable(const EnvironmentLookup& environment, const char* name) {
  const char* value = environment(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

// Two independent 64-bit hashes (FNV-1a and a multiply-rotate mix) side by side.
std::string Hash128(const std::string& text) {
  uint64_t fnv = 0xCBF29CE484222325ull;
  uint64_t mix = 0x9E3779B97F4A7C15ull ^ text.size();
  for (unsigned char c : text) {
    fnv = (fnv ^ c) * 0x100000001B3ull;
    mix = (mix ^ c) * 0xFF51AFD7ED558CCDull;
    mix = (mix << 31) | (mix >> 33);
  }
  char hex[33];
  std::snprintf(hex, sizeof(hex), "%016llx%016llx", static_cast<unsigned long long>(fnv),
                static_cast<unsigned long long>(mix));
  return hex;
}

std::string MadeFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error) ? folder : std::string();
}

}  // namespace

std::string FrameIndexCacheFolderName(const std::string& program_folder,
                                      const EnvironmentLookup& environment) {
  if (!program_folder.empty() && HasPortableDirectory(program_folder))
    return program_folder + "portable/cache/frame-index/";
  std::string base = AbsoluteVariable(environment, "XDG_CACHE_HOME");
  if (base.empty()) {
    const std::string home = AbsoluteVariable(environment, "HOME");
    if (home.empty()) return std::string();
    base = home + "/.cache";
  }
  return base + "/AXO/frame-index/";
}

std::string FrameIndexCacheFolderFor(const std::string& program_folder,
                                     const EnvironmentLookup& environment) {
  const std::string folder = FrameIndexCacheFolderName(program_folder, environment);
  return folder.empty() ? folder : MadeFolder(folder);
}

std::string FrameIndexCacheFolder() {
  return FrameIndexCacheFolderFor(ProgramFolder(), ProcessEnvironment());
}

std::string FrameIndexCacheName(const std::string& canonical_path, unsigned long long device,
                                unsigned long long inode) {
  return Hash128(canonical_path + '\0' + std::to_string(device) + ':' + std::to_string(inode)) +
         std::string(kCacheSuffix);
}

std::string CanonicalPath(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> canonical(::realpath(path.c_str(), nullptr),
                                                        &std::free);
  return canonical ? std::string(canonical.get()) : std::string();
}

std::string FrameIndexCachePath(const std::string& folder, const std::string& mp3_path) {
  const std::string canonical = CanonicalPath(mp3_path);
  struct stat info;
  if (canonical.empty() || ::stat(canonical.c_str(), &info) != 0) return std::string();
  return folder + FrameIndexCacheName(canonical, info.st_dev, info.st_ino);
}

}  // namespace axo::mp3
