#include "tools/library_database.h"

#include "platform/data_folder.h"
#include "platform/program_folder.h"

namespace axo::tool {

std::string PlayerDataFolder() {
  const std::optional<DataFolder> folder = ResolveDataFolder(ProgramFolder(), ProcessEnvironment());
  return folder ? folder->path : "";
}

std::string LibraryDatabasePath(const ToolArguments& arguments) {
  if (!arguments.db_file.empty()) return arguments.db_file;
  const std::string folder = PlayerDataFolder();
  return folder.empty() ? "" : folder + "axo.db";
}

}  // namespace axo::tool
