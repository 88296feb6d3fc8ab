// The plug-in's one export and its two registration records.
#include <cstring>

#include "plugin_host/plugin_api.h"
#include "plugins/common/catch_all.h"
#include "plugins/common/creation.h"
#include "plugins/common/plugin_entry.h"
#include "plugins/mp3/cache_upkeep.h"
#include "plugins/mp3/mp3_source.h"
#include "plugins/mp3/mp3_tag_reader.h"

namespace axo::mp3 {
namespace {

constexpr const char* kType = "MP3";
constexpr const char* kExtension = ".mp3";

MediaSource* CreateFromType(const char* type) {
  return type && std::strcmp(type, kType) == 0 ? CreateUnopened<Mp3Source>() : nullptr;
}

MediaSource* CreateFromFile(const char* path) {
  return CreateOpened<Mp3Source>(path, kExtension, PluginHost());
}

TagReader* CreateTagReader(const char* path) {
  return CreateOpened<Mp3TagReader>(path, kExtension, PluginHost());
}

InputRegistration g_input = {CreateFromType, CreateFromFile};
TagRegistration g_tag = {CreateTagReader};
constexpr InputFileTypeName kFileTypes[] = {{"MPEG audio files", ".mp3"}};

}  // namespace
}  // namespace axo::mp3

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  axo::CatchAll([] { axo::mp3::RemoveStaleCacheTemporariesAtStart(); });
  return axo::RunInputPluginEntry(module, info, &axo::mp3::g_input, &axo::mp3::g_tag,
                                  axo::mp3::kFileTypes);
}
