// The functions the host offers plug-ins by name (inside the host only).
#pragma once

#include "plugin_host/plugin_api.h"

namespace axo {

// Fills the host function table with the eleven "AXO_Get..." functions and "AXO_AddInputFileType".
void RegisterHostFunctions();
// The host's GetFunc callback: the function of exactly that name (case-sensitive), or null.
HostFunction GetHostFunction(const char* name);
void ClearHostFunctions();

}  // namespace axo
