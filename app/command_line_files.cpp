#include "app/command_line_files.h"

#include <filesystem>
#include <system_error>

namespace axo {

std::vector<std::string> CommandLineFiles(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    if (argument.empty()) continue;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(argument, error);
    // Without a current directory the path stays as given; its load fails like any other.
    files.push_back(error ? argument : absolute.string());
  }
  return files;
}

}  // namespace axo
