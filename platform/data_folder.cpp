#include "platform/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/directory_listing.h"

namespace axo {
namespace {

bool IsAbsolutePath(const char* text) { return text != nullptr && text[0] == '/'; }

bool HasPortableDirectory(const std::string& program_folder) {
  for (const DirectoryEntry& entry : ListDirectory(program_folder)) {
    if (entry.is_directory && entry.name == "portable") return true;
  }
  return false;
}

std::optional<std::string> XdgDataHome(const EnvironmentLookup& environment) {
  const char* xdg = environment("XDG_DATA_HOME");
  if (IsAbsolutePath(xdg)) return std::string(xdg);
  const char* home = environment("HOME");
  if (IsAbsolutePath(home)) return std::string(home) + "/.local/share";
  return std::nullopt;
}

}  // namespace

EnvironmentLookup ProcessEnvironment() {
  return [](const char* name) -> const char* { return std::getenv(name); };
}

std::optional<DataFolder> ResolveDataFolder(const std::string& program_folder,
                                            const EnvironmentLookup& environment) {
  if (HasPortableDirectory(program_folder)) return DataFolder{program_folder + "portable/", true};
  std::optional<std::string> base = XdgDataHome(environment);
  if (!base) return std::nullopt;
  std::string folder = *base;
  if (folder.back() != '/') folder += '/';
  folder += "AXO/";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return DataFolder{folder, false};
}

}  // namespace axo
