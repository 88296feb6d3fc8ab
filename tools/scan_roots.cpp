#include "tools/scan_roots.h"

#include <cstdio>

#include "platform/directory_listing.h"

namespace axo::tool {

bool CheckScanRoots(const std::vector<std::string>& roots) {
  if (roots.empty()) {
    std::fprintf(stderr,
                 "axo-tool: no folder to scan: name one, or list them in the preferences' "
                 "media_library_paths; the library is left as it was\n");
    return false;
  }
  bool any = false;
  for (const std::string& root : roots) {
    const std::string reason = UnlistableReason(root);
    if (reason.empty()) {
      any = true;
    } else {
      std::fprintf(stderr, "axo-tool: warning: %s: cannot be scanned: %s\n", root.c_str(),
                   reason.c_str());
    }
  }
  if (!any)
    std::fprintf(stderr, "axo-tool: no folder can be read; the library is left as it was\n");
  return any;
}

}  // namespace axo::tool
