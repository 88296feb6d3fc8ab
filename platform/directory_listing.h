// The entries of one folder, in the order the system gives them.
#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace axo {

struct DirectoryEntry {
  std::string name;
  // Both after following a symbolic link; neither for a FIFO, a socket or a device.
  bool is_directory = false;
  bool is_regular_file = false;
};

// Without "." and ".."; empty when the folder cannot be read. Once `stop` (checked per entry) is
// true, the listing ends with the entries read so far.
std::vector<DirectoryEntry> ListDirectory(const std::string& folder,
                                          const std::atomic<bool>* stop = nullptr);

// Why `folder` cannot be listed, for a person: the system's text ("No such file or directory",
// "Not a directory", "Permission denied"); "" when it can.
std::string UnlistableReason(const std::string& folder);

}  // namespace axo
