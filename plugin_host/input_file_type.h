// A kind of file the input plug-ins open, as one of them named it while loading: the plain record
// the host's file lists (the open-file dialog, the library scan, axo-tool) are built from.
#pragma once

#include <string>
#include <vector>

namespace axo {

struct InputFileType {
  std::string description;              // "FLAC files"
  std::vector<std::string> extensions;  // ".flac": dot included, compared ignoring ASCII case
  std::string plugin_path;              // the library that named it
};

}  // namespace axo
