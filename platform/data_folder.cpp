#include "platform/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/directory_listing.h"

namespace axo {
namespace {

bool IsAbsolutePath(const char* text) { return text != nullptr && text[0] == '/'; }

std::string WithoutTrailingSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// Without a trailing "/".
std::optional<std::string> XdgDataHome(const EnvironmentLookup& environment) {
  const char* xdg = environment("XDG_DATA_HOME");
  if (IsAbsolutePath(xdg)) return WithoutTrailingSlashes(xdg);
  const char* home = environment("HOME");
  if (IsAbsolutePath(home)) return WithoutTrailingSlashes(home) + "/.local/share";
  return std::nullopt;
}

}  // namespace

bool HasPortableDirectory(const std::string& program_folder) {
  for (const DirectoryEntry& entry : ListDirectory(program_folder)) {
    if (entry.is_directory && entry.name == "portable") return true;
  }
  return false;
}

EnvironmentLookup ProcessEnvironment() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

std::optional<DataFolder> ResolveDataFolder(const std::string& program_folder,
                                            const EnvironmentLookup& environment) {
  if (HasPortableDirectory(program_folder)) return DataFolder{program_folder + "portable/", true};
  std::optional<std::string> base = XdgDataHome(environment);
  if (!base) return std::nullopt;
  std::string folder = *base + "/AXO/";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return DataFolder{folder, false};
}

}  // namespace axo
