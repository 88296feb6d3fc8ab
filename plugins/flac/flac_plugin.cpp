// The plug-in's one export: registers the FLAC source and tag reader with the host.
#include <cstring>

#include "plugins/common/creation.h"
#include "plugins/common/host_services.h"
#include "plugins/common/plugin_entry.h"
#include "plugins/flac/flac_format.h"
#include "plugins/flac/flac_source.h"

namespace {

axo::MediaSource* CreateFromType(const char* type) {
  return type != nullptr && std::strcmp(type, axo::kFlacType) == 0 ? axo::CreateUnopened<axo::FlacSource>() : nullptr;
}

axo::MediaSource* CreateFromFile(const char* path) { return axo::CreateFlacSource(path, axo::PluginHost()); }

axo::TagReader* CreateTagReader(const char* path) { return axo::CreateFlacTagReader(path, axo::PluginHost()); }

axo::InputRegistration g_input{CreateFromType, CreateFromFile};
axo::TagRegistration g_tag{CreateTagReader};

}  // namespace

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module, axo::PluginInfo* info) {
  return axo::RunInputPluginEntry(module, info, &g_input, &g_tag);
}
