// The player's data folder, and the media library file the scan and library commands use there.
#pragma once

#include <string>

#include "tools/tool_arguments.h"

namespace axo::tool {

// The folder the player keeps preferences.txt and axo.db in, ending in "/" (the "portable" folder
// beside axo-tool, which is the player's folder, or the XDG one); "" when there is none.
std::string PlayerDataFolder();

// --db, else "axo.db" in the player's data folder; "" when there is no data folder.
std::string LibraryDatabasePath(const ToolArguments& arguments);

}  // namespace axo::tool
