// The functions the host offers plug-ins by name (inside the host only).
#pragma once

#include <string>

#include "plugin_host/plugin_api.h"

namespace axo {

// Fills the host function table with the eleven "AXO_Get..." functions and "AXO_AddInputFileType",
// then the headphone device, the notice box of the audio output and its report of a lost output.
void RegisterHostFunctions();
// The host's GetFunc callback: the function of exactly that name (case-sensitive), or null.
HostFunction GetHostFunction(const char* name);
void ClearHostFunctions();

// The notices an audio output reported since the last call, one a line, or "".
std::string TakeAudioNotice();
// Why the audio output stopped by itself, when it did since the last call; else "".
std::string TakeAudioOutputLoss();

}  // namespace axo
