#include "platform/stale_temporaries.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/directory_listing.h"

namespace axo {
namespace {

bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 18) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The writer's process id of "<base>.tmp.<pid>.<n>" and its base; 0 for any other name.
pid_t WriterOf(std::string_view name, std::string_view* base) {
  const size_t last_dot = name.rfind('.');
  if (last_dot == std::string_view::npos || !AllDigits(name.substr(last_dot + 1))) return 0;
  const size_t pid_dot = name.rfind('.', last_dot - 1);
  if (pid_dot == std::string_view::npos) return 0;
  const std::string_view pid_text = name.substr(pid_dot + 1, last_dot - pid_dot - 1);
  constexpr std::string_view kTmp = ".tmp";
  if (!AllDigits(pid_text) || pid_dot < kTmp.size() ||
      name.substr(pid_dot - kTmp.size(), kTmp.size()) != kTmp) {
    return 0;
  }
  const long long pid = std::stoll(std::string(pid_text));
  if (pid <= 0 || pid > 0x7FFFFFFF) return 0;
  *base = name.substr(0, pid_dot - kTmp.size());
  return static_cast<pid_t>(pid);
}

bool ProcessIsGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

int RemoveStaleTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view base)>& ours) {
  int removed = 0;
  for (const DirectoryEntry& entry : ListDirectory(folder)) {
    if (!entry.is_regular_file) continue;
    std::string_view base;
    const pid_t writer = WriterOf(entry.name, &base);
    if (writer == 0 || writer == getpid() || !ours(base) || !ProcessIsGone(writer)) continue;
    if (std::remove((folder + entry.name).c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace axo
