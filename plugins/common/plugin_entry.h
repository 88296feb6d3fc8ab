// The entry sequence shared by both input plug-ins.
#pragma once

#include <span>

#include "plugin_host/plugin_api.h"

namespace axo {

// One kind of file a plug-in opens, as it names it to the host.
struct InputFileTypeName {
  const char* description;  // "FLAC files"
  const char* extensions;   // ".flac", several separated by spaces
};

// Checks the record (version 120, GetFunc), asks for "AXO_GetAudioDeviceSamplerate",
// "AXO_GetDiskReadMode" and "AXO_GetResampleMode" in that order, keeps them in PluginHost(), and
// registers `input` as "input" and `tag` as "tag". Returns 1 when registered, 0 when refused (then
// nothing is registered). The records must outlive the plug-in's registration. Once registered,
// each of `file_types` is named to the host through "AXO_AddInputFileType" when the host offers
// it (an older host does not, and the plug-in works all the same).
int RunInputPluginEntry(void* module, PluginInfo* info, InputRegistration* input,
                        TagRegistration* tag, std::span<const InputFileTypeName> file_types = {});

}  // namespace axo
