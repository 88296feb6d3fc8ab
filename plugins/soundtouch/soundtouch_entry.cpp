// The entry point of ext/axo-soundtouch.so: registers the "pitch_shift:soundtouch" component.
#include "plugin_host/plugin_api.h"
#include "plugins/common/catch_all.h"
#include "plugins/soundtouch/soundtouch_shifter.h"

namespace axo::soundtouch {
namespace {

PitchShifter* CreateShifter() {
  return CatchAll(static_cast<PitchShifter*>(nullptr), [] { return new SoundTouchShifter(); });
}

PitchShifterRegistration registration{&CreateShifter};

}  // namespace
}  // namespace axo::soundtouch

extern "C" __attribute__((visibility("default"))) int axo_plugin_entry(void* module,
                                                                       axo::PluginInfo* info) {
  if (info == nullptr || info->version != axo::kPluginApiVersion || info->Register == nullptr)
    return 0;
  return info->Register("pitch_shift:soundtouch", &axo::soundtouch::registration);
}
