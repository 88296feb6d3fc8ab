#include "tools/library_database.h"

#include "platform/data_folder.h"
#include "platform/program_folder.h"

namespace axo::tool {

std::string LibraryDatabasePath(const ToolArguments& arguments) {
  if (!arguments.db_file.empty()) return arguments.db_file;
  const std::optional<DataFolder> folder = ResolveDataFolder(ProgramFolder(), ProcessEnvironment());
  return folder ? folder->path + "axo.db" : "";
}

}  // namespace axo::tool
