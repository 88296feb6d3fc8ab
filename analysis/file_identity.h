// What the store knows a file by: its canonical path, its size and its modification time. A file
// that changes gets a new identity, and so is analysed again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace axo::analysis {

struct FileIdentity {
  std::string path;  // canonical: symbolic links and "." or ".." resolved
  int64_t size = 0;
  int64_t mtime_ns = 0;  // nanoseconds of the file clock

  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` as it is now; none when it is not a regular file.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

}  // namespace axo::analysis
