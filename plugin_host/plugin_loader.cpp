#include <algorithm>
#include <string>
#include <vector>

#include "platform/directory_listing.h"
#include "platform/dynamic_library.h"
#include "platform/program_folder.h"
#include "platform/sorted_table.h"
#include "platform/utf8_text.h"
#include "plugin_host/host_functions.h"
#include "plugin_host/input_file_types.h"
#include "plugin_host/plugin_host.h"
#include "plugin_host/plugin_registry.h"

namespace axo {
namespace {

constexpr size_t kMaxLibraryMessage = 1024;

// Full path -> library handle of every library that loaded, in ascending byte order of the paths.
SortedTable<std::string, void*>& PluginModuleTable() {
  static SortedTable<std::string, void*> table;
  return table;
}

// Plug-ins may keep the values they read from it, so it lives for the whole process.
PluginInfo g_plugin_info{};

// The extension is the text from the last "." of the name, compared byte-wise.
bool HasPluginExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot != std::string::npos && name.compare(dot, std::string::npos, ".so") == 0;
}

// The plug-in files of `folder`, in the order the system lists them. Only regular files: loading
// a FIFO would wait for a writer for ever.
std::vector<std::string> FindPluginFiles(const std::string& folder) {
  std::vector<std::string> paths;
  for (const DirectoryEntry& entry : ListDirectory(folder)) {
    if (entry.is_regular_file && HasPluginExtension(entry.name))
      paths.push_back(folder + entry.name);
  }
  return paths;
}

// Returns false when the plug-in has no entry point or refused to register.
bool CallEntryPoint(void* library) {
  auto entry = reinterpret_cast<AxoPluginEntry>(FindLibrarySymbol(library, AXO_PLUGIN_ENTRY_NAME));
  return entry != nullptr && entry(library, &g_plugin_info) != 0;
}

}  // namespace

bool LoadPlugins(const std::string& program_folder, MessageBoxes& boxes) {
  return LoadPluginsFromFolder(program_folder + "ext/", boxes);
}

bool LoadPluginsFromFolder(const std::string& ext_folder, MessageBoxes& boxes) {
  g_plugin_info.version = kPluginApiVersion;
  g_plugin_info.padding = 0;
  g_plugin_info.reserved = nullptr;
  g_plugin_info.Register = RegisterRecord;
  g_plugin_info.GetFunc = GetHostFunction;
  RegisterHostFunctions();

  std::vector<std::string> paths = FindPluginFiles(ext_folder);
  if (paths.empty()) {
    boxes.Show("AXO could not find any plugin. Press OK to exit AXO.", "Plugin error");
    return false;
  }

  for (const std::string& path : paths) {
    if (void* library = OpenLibrary(path)) {
      PluginModuleTable().Insert(path, library);
    } else {
      boxes.Show(
          TruncateUtf8("AXO could not load the following library:\n\n" + path, kMaxLibraryMessage),
          "Library error");
    }
  }

  // A plug-in that refuses stays loaded: what it registered before refusing stays registered.
  std::string report = "AXO could not load the following plugin:\n\n";
  bool failed = false;
  for (const auto& [path, library] : PluginModuleTable()) {
    SetEnteringPlugin(&path);
    const bool entered = CallEntryPoint(library);
    SetEnteringPlugin(nullptr);
    if (entered) continue;
    report.append(FileNameOfPath(path)).append("\n");
    failed = true;
  }
  if (failed) {
    report += "\nPress OK to continue with limited functionality.";
    boxes.Show(report, "Plugin error");
  }
  return true;
}

std::vector<std::string> LoadedPluginPaths() {
  std::vector<std::string> paths;
  for (const auto& [path, library] : PluginModuleTable()) paths.push_back(path);
  return paths;
}

void UnloadPlugins() {
  for (const auto& [path, library] : PluginModuleTable()) CloseLibrary(library);
  PluginModuleTable().Clear();
  ClearRegistry();
  ClearInputFileTypes();
  ClearHostFunctions();
}

}  // namespace axo
