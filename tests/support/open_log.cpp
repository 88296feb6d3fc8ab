#include "tests/support/open_log.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace axo::test {
namespace {

std::mutex g_lock;
std::string g_watched;
int g_opens = 0;

void Count(const char* path) {
  if (path == nullptr) return;
  std::lock_guard lock(g_lock);
  if (!g_watched.empty() && g_watched == path) ++g_opens;
}

template <typename Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The mode argument is there only when the flags create a file.
mode_t ModeOf(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

void WatchOpens(const std::string& path) {
  std::lock_guard lock(g_lock);
  g_watched = path;
  g_opens = 0;
}

int TakeOpens() {
  std::lock_guard lock(g_lock);
  g_watched.clear();
  return g_opens;
}

}  // namespace axo::test

extern "C" {

int open(const char* path, int flags, ...) {
  static const auto real = axo::test::Real<int (*)(const char*, int, ...)>("open");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = axo::test::ModeOf(flags, arguments);
  va_end(arguments);
  axo::test::Count(path);
  return real(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  static const auto real = axo::test::Real<int (*)(int, const char*, int, ...)>("openat");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = axo::test::ModeOf(flags, arguments);
  va_end(arguments);
  axo::test::Count(path);
  return real(folder, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
  static const auto real = axo::test::Real<FILE* (*)(const char*, const char*)>("fopen");
  axo::test::Count(path);
  return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  static const auto real = axo::test::Real<FILE* (*)(const char*, const char*)>("fopen64");
  axo::test::Count(path);
  return real(path, mode);
}

}  // extern "C"
