// The entry sequence shared by both input plug-ins.
#pragma once

#include "plugin_host/plugin_api.h"

namespace axo {

// Checks the record (version 120, GetFunc), asks for "AXO_GetAudioDeviceSamplerate",
// "AXO_GetDiskReadMode" and "AXO_GetResampleMode" in that order, keeps them in PluginHost(), and
// registers `input` as "input" and `tag` as "tag". Returns 1 when registered, 0 when refused (then
// nothing is registered). The records must outlive the plug-in's registration.
int RunInputPluginEntry(void* module, PluginInfo* info, InputRegistration* input, TagRegistration* tag);

}  // namespace axo
