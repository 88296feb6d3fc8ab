// The plug-in's one export: registers the FLAC source and tag reader with the host.
#include <cstring>

#include "plugins/common/creation.h"
#include "plugins/common/host_services.h"
#include "plugins/common/plugin_entry.h"
#include "plugins/flac/flac_format.h"
#include "plugins/flac/flac_source.h"

namespace axo::flac {
namespace {

MediaSource* CreateFromType(const char* type) {
  return type != nullptr && std::strcmp(type, kFlacType) == 0 ? CreateUnopened<FlacSource>()
                                                              : nullptr;
}

MediaSource* CreateFromFile(const char* path) { return CreateFlacSource(path, PluginHost()); }

TagReader* CreateTagReader(const char* path) { return CreateFlacTagReader(path, PluginHost()); }

InputRegistration g_input{CreateFromType, CreateFromFile};
TagRegistration g_tag{CreateTagReader};
constexpr InputFileTypeName kFileTypes[] = {{"FLAC files", ".flac"}};

}  // namespace
}  // namespace axo::flac

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  return axo::RunInputPluginEntry(module, info, &axo::flac::g_input, &axo::flac::g_tag,
                                  axo::flac::kFileTypes);
}
