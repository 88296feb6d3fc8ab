#include "tools/partial_output.h"

#include <sys/stat.h>

#include <cstdio>

namespace axo::tool {

void RemovePartialOutput(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(path.c_str());
}

}  // namespace axo::tool
