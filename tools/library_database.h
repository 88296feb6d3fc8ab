// The media library file the scan and library commands use.
#pragma once

#include <string>

#include "tools/tool_arguments.h"

namespace axo::tool {

// --db, else "axo.db" in the player's data folder; "" when there is no data folder.
std::string LibraryDatabasePath(const ToolArguments& arguments);

}  // namespace axo::tool
