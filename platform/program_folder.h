// The folder of the running program file.
#pragma once

#include <string>
#include <string_view>

namespace axo {

// Directory of /proc/self/exe with a trailing "/", so a file name can be appended directly;
// "" when the link cannot be read.
std::string ProgramFolder();

// Paths are split at "/" alone: on Linux "\" is a character of a file name like any other.

// The folder part of `path`, cut after its last "/" (separator kept); "" when it has none.
std::string FolderOfPath(const std::string& path);

// The text after the last "/" of `path`; the whole path when it has none. A view into `path`, so
// it lives as long as the text it was cut from.
std::string_view FileNameOfPath(std::string_view path);

}  // namespace axo
