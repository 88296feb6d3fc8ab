#include "platform/desktop_open.h"

#include <filesystem>
#include <system_error>

#include "platform/spawn_detached.h"

namespace axo {

bool OpenWithDesktop(const std::string& path) {
  if (path.empty()) return false;
  std::string target = path;
  if (target.front() != '/') {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(target, error);
    if (error) return false;
    target = absolute.string();
  }
  return SpawnDetached("xdg-open", {target});
}

}  // namespace axo
