#include "tests/support/fsync_log.h"

#include <dlfcn.h>
#include <unistd.h>

#include <mutex>

namespace axo::test {
namespace {

std::mutex g_lock;
std::vector<std::string> g_synced;

}  // namespace

std::vector<std::string> TakeSyncedPaths() {
  std::lock_guard lock(g_lock);
  std::vector<std::string> taken;
  taken.swap(g_synced);
  return taken;
}

}  // namespace axo::test

extern "C" int fsync(int fd) {
  using Fsync = int (*)(int);
  static const Fsync real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
  char target[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = readlink(link.c_str(), target, sizeof(target));
  {
    std::lock_guard lock(axo::test::g_lock);
    axo::test::g_synced.emplace_back(n > 0 ? std::string(target, static_cast<size_t>(n))
                                           : std::string());
  }
  return real(fd);
}
