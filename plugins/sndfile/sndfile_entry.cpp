// The plug-in's one export: registers the WAV, AIFF, Ogg Vorbis and Opus source and tag reader.
#include "plugins/common/catch_all.h"
#include "plugins/common/host_services.h"
#include "plugins/common/plugin_entry.h"
#include "plugins/sndfile/sndfile_format.h"
#include "plugins/sndfile/sndfile_source.h"

namespace axo::sndfile {
namespace {

MediaSource* CreateFromType(const char* type) {
  const char* known = KnownType(type);
  if (known == nullptr) return nullptr;
  return CatchAll(static_cast<MediaSource*>(nullptr), [known] { return new SndfileSource(known); });
}

MediaSource* CreateFromFile(const char* path) { return CreateSndfileSource(path, PluginHost()); }

TagReader* CreateTagReader(const char* path) { return CreateSndfileTagReader(path, PluginHost()); }

InputRegistration g_input{CreateFromType, CreateFromFile};
TagRegistration g_tag{CreateTagReader};

}  // namespace
}  // namespace axo::sndfile

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  return axo::RunInputPluginEntry(module, info, &axo::sndfile::g_input, &axo::sndfile::g_tag,
                                  axo::sndfile::kFileTypes);
}
