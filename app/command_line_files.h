// The files named on AXO's command line: what the desktop entry's %F hands over.
#pragma once

#include <string>
#include <vector>

namespace axo {

// `arguments` without the program name, after the toolkit has taken its own options. Each file
// becomes an absolute path (relative ones against the current directory), byte for byte, in
// order; empty arguments name no file and are dropped.
std::vector<std::string> CommandLineFiles(const std::vector<std::string>& arguments);

}  // namespace axo
