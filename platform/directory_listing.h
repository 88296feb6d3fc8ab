// The entries of one folder, in the order the system gives them.
#pragma once

#include <string>
#include <vector>

namespace axo {

struct DirectoryEntry {
  std::string name;
  bool is_directory = false;  // after following a symbolic link
};

// Without "." and ".."; empty when the folder cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::string& folder);

}  // namespace axo
