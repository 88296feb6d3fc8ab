// The entry sequence the three input plug-ins share.
#pragma once

#include <span>

#include "plugin_host/plugin_api.h"
#include "plugins/common/host_services.h"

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

// What an input plug-in's entry point hands to the entry sequence. Each creation function answers
// null for a type or file that is not the plug-in's own.
struct InputPlugin {
  // An unopened source for one of the plug-in's type names ("CreateFromType").
  MediaSource* (*create_unopened)(const char* type);
  MediaSource* (*create_source)(const char* path, const HostServices& host);
  TagReader* (*create_tag_reader)(const char* path, const HostServices& host);
  std::span<const InputFileTypeName> file_types;
  // The plug-in's own upkeep when it is loaded, run before the host is checked; null for none.
  void (*at_load)() = nullptr;
};

// The entry sequence above with the plug-in's "input" and "tag" records, which call `plugin`'s
// creation functions with PluginHost() and let nothing they throw reach the host. `plugin` must
// outlive the plug-in's registration.
int RunInputPluginEntry(void* module, PluginInfo* info, const InputPlugin& plugin);

}  // namespace axo
