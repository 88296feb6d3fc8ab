#include "plugins/common/plugin_entry.h"

#include "plugins/common/catch_all.h"
#include "plugins/common/host_services.h"

namespace axo {

namespace {

// Plug-in-wide state: written inside the entry call only, before any object exists.
HostServices g_host;
void* g_module = nullptr;
void* g_reserved = nullptr;

int Enter(void* module, PluginInfo* info, InputRegistration* input, TagRegistration* tag,
          std::span<const InputFileTypeName> file_types) {
  g_module = module;
  if (info == nullptr || info->version != kPluginApiVersion) return 0;
  if (info->GetFunc == nullptr) return 0;
  g_reserved = info->reserved;
  g_host.device_samplerate = reinterpret_cast<host::GetAudioDeviceSamplerate>(
      info->GetFunc("AXO_GetAudioDeviceSamplerate"));
  g_host.disk_read_mode =
      reinterpret_cast<host::GetDiskReadMode>(info->GetFunc("AXO_GetDiskReadMode"));
  g_host.resample_mode =
      reinterpret_cast<host::GetResampleMode>(info->GetFunc("AXO_GetResampleMode"));
  if (info->Register == nullptr || g_host.device_samplerate == nullptr ||
      g_host.disk_read_mode == nullptr || g_host.resample_mode == nullptr) {
    return 0;
  }
  info->Register("input", input);
  info->Register("tag", tag);
  if (file_types.empty()) return 1;
  const auto add = reinterpret_cast<host::AddInputFileType>(info->GetFunc("AXO_AddInputFileType"));
  if (add == nullptr) return 1;
  for (const InputFileTypeName& type : file_types) add(type.description, type.extensions);
  return 1;
}

// The plug-in whose creation functions the records below call; set by its entry call.
const InputPlugin* g_plugin = nullptr;

MediaSource* CreateFromType(const char* type) {
  return CatchAll(static_cast<MediaSource*>(nullptr),
                  [type] { return g_plugin->create_unopened(type); });
}

MediaSource* CreateFromFile(const char* path) {
  return CatchAll(static_cast<MediaSource*>(nullptr),
                  [path] { return g_plugin->create_source(path, g_host); });
}

TagReader* CreateTagReader(const char* path) {
  return CatchAll(static_cast<TagReader*>(nullptr),
                  [path] { return g_plugin->create_tag_reader(path, g_host); });
}

InputRegistration g_input{CreateFromType, CreateFromFile};
TagRegistration g_tag{CreateTagReader};

}  // namespace

const HostServices& PluginHost() { return g_host; }

int RunInputPluginEntry(void* module, PluginInfo* info, InputRegistration* input,
                        TagRegistration* tag, std::span<const InputFileTypeName> file_types) {
  return CatchAll(0, [&] { return Enter(module, info, input, tag, file_types); });
}

int RunInputPluginEntry(void* module, PluginInfo* info, const InputPlugin& plugin) {
  if (plugin.at_load != nullptr) CatchAll(plugin.at_load);
  g_plugin = &plugin;
  return RunInputPluginEntry(module, info, &g_input, &g_tag, plugin.file_types);
}

}  // namespace axo
