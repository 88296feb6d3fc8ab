// The plug-in's one export: hands its MP3 source and tag reader, and the kinds of file
// they open, to the entry sequence of the input plug-ins.
#include "plugins/common/plugin_entry.h"
#include "plugins/mp3/cache_upkeep.h"
#include "plugins/mp3/mp3_format.h"

namespace axo::mp3 {
namespace {

constexpr InputPlugin kPlugin{CreateUnopenedMp3Source, CreateMp3Source, CreateMp3TagReader,
                              kFileTypes, RemoveStaleCacheTemporariesAtStart};

}  // namespace
}  // namespace axo::mp3

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  return axo::RunInputPluginEntry(module, info, axo::mp3::kPlugin);
}
