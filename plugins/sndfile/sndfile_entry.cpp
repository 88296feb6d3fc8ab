// The plug-in's one export: hands its WAV, AIFF, Ogg Vorbis and Opus source and tag reader, and the
// kinds of file they open, to the entry sequence of the input plug-ins.
#include "plugins/common/plugin_entry.h"
#include "plugins/sndfile/sndfile_format.h"

namespace axo::sndfile {
namespace {

constexpr InputPlugin kPlugin{CreateUnopenedSndfileSource, CreateSndfileSource,
                              CreateSndfileTagReader, kFileTypes};

}  // namespace
}  // namespace axo::sndfile

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  return axo::RunInputPluginEntry(module, info, axo::sndfile::kPlugin);
}
