#include "analysis/file_identity.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace axo::analysis {

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path canonical = fs::canonical(path, error);
  if (error || !fs::is_regular_file(canonical, error)) return std::nullopt;
  const auto size = fs::file_size(canonical, error);
  if (error) return std::nullopt;
  const auto written = fs::last_write_time(canonical, error);
  if (error) return std::nullopt;
  FileIdentity identity;
  identity.path = canonical.string();
  identity.size = static_cast<int64_t>(size);
  identity.mtime_ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(written.time_since_epoch()).count();
  return identity;
}

}  // namespace axo::analysis
