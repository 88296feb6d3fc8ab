// What is left of an output the tool could not finish.
#pragma once

#include <string>

namespace axo::tool {

// Removes `path` when it is a regular file, so no half-written file looks like a result. Anything
// else (a device such as /dev/null, a pipe, a symbolic link to either) is left alone: the tool did
// not create it, and as root removing /dev/full would delete the device.
void RemovePartialOutput(const std::string& path);

}  // namespace axo::tool
