// The folders a scan is to read, checked before the library file is replaced: a scan that could
// read nothing would only empty the player's library.
#pragma once

#include <string>
#include <vector>

namespace axo::tool {

// Warns on stderr about each root that cannot be listed, and says so when there is no root or
// none can be listed. True when at least one root can be listed.
bool CheckScanRoots(const std::vector<std::string>& roots);

}  // namespace axo::tool
