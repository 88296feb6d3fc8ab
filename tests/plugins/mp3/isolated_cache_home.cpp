// Every MP3 test binary points the user's cache folder at a temporary one before any test runs,
// so frame-index cache files never land in the real ~/.cache.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct IsolatedCacheHome {
  IsolatedCacheHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "axo-mp3-cache-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    ::setenv("XDG_CACHE_HOME", path.c_str(), 1);
  }
  ~IsolatedCacheHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

const IsolatedCacheHome g_cache_home;

}  // namespace
