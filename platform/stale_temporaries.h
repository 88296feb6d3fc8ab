// Temporary files an interrupted writer left behind: each is a whole copy of the file it was to
// replace, so they are removed once the process that made them is gone.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace axo {

// Removes every regular file of `folder` (ending in "/") named as TemporaryNameFor names them,
// "<base>.tmp.<pid>.<n>", whose `base` is one of ours (`ours` says so) and whose process no longer
// exists. A temporary of a running process, this one included, stays. Returns how many went.
int RemoveStaleTemporaries(const std::string& folder,
                           const std::function<bool(std::string_view base)>& ours);

}  // namespace axo
