#include "library/debug_trace.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace axo::library {
namespace {

std::function<void(const std::string&)>& Listener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}

}  // namespace

void DebugTrace(const char* format, ...) {
  const auto& listener = Listener();
  if (!listener) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  listener(text);
}

void SetDebugTraceListener(std::function<void(const std::string&)> listener) {
  Listener() = std::move(listener);
}

}  // namespace axo::library
