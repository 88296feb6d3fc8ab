// The plug-in's one export: registers the WAV, AIFF, Ogg Vorbis and Opus source and tag reader.
#include "plugins/common/catch_all.h"
#include "plugins/common/host_services.h"
#include "plugins/common/plugin_entry.h"
#include "plugins/sndfile/sndfile_format.h"
#include "plugins/sndfile/sndfile_source.h"

namespace {

axo::MediaSource* CreateFromType(const char* type) {
  const char* known = axo::sndfile::KnownType(type);
  if (known == nullptr) return nullptr;
  return axo::CatchAll(static_cast<axo::MediaSource*>(nullptr),
                       [known] { return new axo::sndfile::SndfileSource(known); });
}

axo::MediaSource* CreateFromFile(const char* path) {
  return axo::sndfile::CreateSndfileSource(path, axo::PluginHost());
}

axo::TagReader* CreateTagReader(const char* path) {
  return axo::sndfile::CreateSndfileTagReader(path, axo::PluginHost());
}

axo::InputRegistration g_input{CreateFromType, CreateFromFile};
axo::TagRegistration g_tag{CreateTagReader};

}  // namespace

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  return axo::RunInputPluginEntry(module, info, &g_input, &g_tag);
}
