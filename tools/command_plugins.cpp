#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "platform/program_folder.h"
#include "plugin_host/plugin_host.h"
#include "tools/commands.h"
#include "tools/json_line.h"
#include "tools/per_file_runner.h"

namespace axo::tool {
namespace {

// Registration records are static data of the plug-in that registered them, so the library an
// address lies in names the plug-in.
bool RecordLiesIn(const void* record, const std::string& library_path) {
  Dl_info info{};
  if (dladdr(record, &info) == 0 || info.dli_fname == nullptr) return false;
  if (library_path == info.dli_fname) return true;
  std::error_code ignored;
  return std::filesystem::equivalent(library_path, info.dli_fname, ignored);
}

}  // namespace

int RunPlugins(const ToolHost&, const ToolArguments&) {
  const auto registrations = Registrations();
  const std::vector<InputFileType> types = InputFileTypes();
  bool printed = true;
  for (const std::string& path : LoadedPluginPaths()) {
    std::vector<std::string> names;
    for (const auto& [record, name] : registrations) {
      if (RecordLiesIn(record, path)) names.push_back(name);
    }
    std::vector<std::string> extensions;
    for (const InputFileType& type : types) {
      if (type.plugin_path == path)
        extensions.insert(extensions.end(), type.extensions.begin(), type.extensions.end());
    }
    JsonLine line;
    line.String("file", FileNameOfPath(path)).String("path", path).Strings("registered", names);
    line.Strings("extensions", extensions);
    printed = PrintResultLine(line.Text()) && printed;
  }
  return printed ? 0 : 1;
}

}  // namespace axo::tool
