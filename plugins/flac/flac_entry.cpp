// The plug-in's one export: hands its FLAC source and tag reader, and the kinds of file
// they open, to the entry sequence of the input plug-ins.
#include "plugins/common/plugin_entry.h"
#include "plugins/flac/flac_format.h"

namespace axo::flac {
namespace {

constexpr InputPlugin kPlugin{CreateUnopenedFlacSource, CreateFlacSource, CreateFlacTagReader,
                              kFileTypes};

}  // namespace
}  // namespace axo::flac

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  return axo::RunInputPluginEntry(module, info, axo::flac::kPlugin);
}
