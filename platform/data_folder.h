// Where AXO writes its files: the "portable" folder beside the program, or $XDG_DATA_HOME/AXO/.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace axo {

// Answers an environment variable, or null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// getenv.
EnvironmentLookup ProcessEnvironment();

struct DataFolder {
  std::string path;  // ends in "/"
  bool portable = false;
};

// Whether `program_folder` (ending in "/") holds a directory named exactly "portable"
// (case-sensitive; a file of that name does not count).
bool HasPortableDirectory(const std::string& program_folder);

// `program_folder` ends in "/". Portable mode: the program folder holds a directory named exactly
// "portable" (case-sensitive; a file of that name does not count); nothing is created then.
// Otherwise the folder is <XDG data home>/AXO/, created with all missing parents (a failed
// creation is not reported). The XDG data home is $XDG_DATA_HOME when it is an absolute path,
// else $HOME/.local/share when $HOME is absolute. Empty when neither is usable.
std::optional<DataFolder> ResolveDataFolder(const std::string& program_folder,
                                            const EnvironmentLookup& environment);

}  // namespace axo
