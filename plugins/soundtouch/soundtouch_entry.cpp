// The entry point of ext/axo-soundtouch.so: registers the "pitch_shift:soundtouch" component.
#include "plugin_host/plugin_api.h"
#include "plugins/common/catch_all.h"
#include "soundtouch_shifter.h"

namespace {

axo::PitchShifter* CreateShifter() {
  return axo::CatchAll(static_cast<axo::PitchShifter*>(nullptr), [] { return new axo::SoundTouchShifter(); });
}

axo::PitchShifterRegistration registration{&CreateShifter};

}  // namespace

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  if (info == nullptr || info->version != axo::kPluginApiVersion || info->Register == nullptr)
    return 0;
  return info->Register("pitch_shift:soundtouch", &registration);
}
