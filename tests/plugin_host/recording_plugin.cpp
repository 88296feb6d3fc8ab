// A test plug-in built in two flavours: ACCEPTS 1 registers a record of every kind the host looks
// up; ACCEPTS 0 registers a "tag" record and then refuses. Both refuse a PluginInfo or a module
// handle other than the host promises. Each entry call appends the plug-in's own file name to the
// file named by $AXO_TEST_PLUGIN_LOG, so tests can see the call order.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plugin_host/plugin_api.h"
#include "tests/plugin_host/fixed_source.h"
#include "tests/support/fixed_tag_reader.h"

namespace {

axo::host::GetAudioDeviceSamplerate g_samplerate = nullptr;

bool HasTestExtension(const char* path) {
  size_t length = std::strlen(path);
  return length >= 4 && std::strcmp(path + length - 4, ".rec") == 0;
}

class SilentStreamer : public axo::AudioStreamer {
 public:
  bool Open() override { return true; }
  void Close() override {}
  void Start(axo::MixAudioFunc) override {}
  void Halt() override {}
};

class IdentityShifter : public axo::PitchShifter {
 public:
  void SetSampleRate(double) override {}
  void SetChannels(int) override {}
  void SetPitch(double) override {}
  void SetTempo(double) override {}
  void Clear() override {}
  double* BeginInput(int) override { return nullptr; }
  void EndInput(int) override {}
  int ReceiveSamples(int, double*) override { return 0; }
};

axo::MediaSource* CreateFromType(const char*) { return nullptr; }
axo::MediaSource* CreateFromFile(const char* path) {
  return HasTestExtension(path) ? new axo::testing::FixedSource("REC", path, g_samplerate())
                                : nullptr;
}
axo::TagReader* CreateTagReader(const char* path) {
  if (!HasTestExtension(path)) return nullptr;
  return new axo::testing::FixedTagReader({"REC", path, "", path, path, ".rec"});
}
axo::AudioStreamer* CreateStreamer() { return new SilentStreamer; }
axo::PitchShifter* CreateShifter() { return new IdentityShifter; }

axo::InputRegistration g_input = {CreateFromType, CreateFromFile};
axo::TagRegistration g_tag = {CreateTagReader};
axo::AudioStreamerRegistration g_streamer = {CreateStreamer};
axo::PitchShifterRegistration g_shifter = {CreateShifter};

// The host hands every plug-in the handle it loaded it with.
bool IsOwnHandle(void* module) {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&IsOwnHandle), &info) == 0) return false;
  void* self = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (self != nullptr) dlclose(self);
  return self != nullptr && self == module;
}

void LogEntryCall() {
  const char* log = std::getenv("AXO_TEST_PLUGIN_LOG");
  Dl_info info;
  if (log == nullptr || dladdr(reinterpret_cast<void*>(&LogEntryCall), &info) == 0) return;
  const char* name = std::strrchr(info.dli_fname, '/');
  if (FILE* file = std::fopen(log, "a")) {
    std::fprintf(file, "%s\n", name != nullptr ? name + 1 : info.dli_fname);
    std::fclose(file);
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  LogEntryCall();
  // Refuses a record that is not filled the way the host promises, so the loader tests see a box.
  if (info == nullptr || info->version != axo::kPluginApiVersion || info->padding != 0 ||
      info->reserved != nullptr || info->Register == nullptr || !IsOwnHandle(module)) {
    return 0;
  }
  g_samplerate = reinterpret_cast<axo::host::GetAudioDeviceSamplerate>(
      info->GetFunc("AXO_GetAudioDeviceSamplerate"));
  if (g_samplerate == nullptr) return 0;
  info->Register("tag", &g_tag);
  if (!ACCEPTS) return 0;
  info->Register("input", &g_input);
  info->Register("audio_streamer", &g_streamer);
  info->Register("pitch_shift:soundtouch", &g_shifter);
  return 1;
}
