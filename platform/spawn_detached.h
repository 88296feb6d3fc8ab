// Starting another program without waiting for it and without a shell.
#pragma once

#include <string>
#include <vector>

namespace axo {

// Starts `program` with `arguments` as its argv[1..] (argv[0] is `program`), in a new session, and
// returns at once; true when the process was created. A `program` without "/" is looked up in PATH.
// The child is reaped by a detached thread, so no zombie is left behind while AXO runs.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace axo
