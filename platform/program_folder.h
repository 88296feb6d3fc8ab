// The folder of the running program file.
#pragma once

#include <string>

namespace axo {

// Directory of /proc/self/exe with a trailing "/", so a file name can be appended directly;
// "" when the link cannot be read.
std::string ProgramFolder();

// The folder part of `path`, cut after its last "/" or "\" (separator kept); "" when it has none.
std::string FolderOfPath(const std::string& path);

// The text after the last "/" or "\" of `path`; the whole path when it has none.
std::string FileNameOfPath(const std::string& path);

}  // namespace axo
