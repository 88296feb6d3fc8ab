// The registry of records that plug-ins register by name (inside the host only).
#pragma once

#include <cstddef>
#include <string>

namespace axo {

// The host's Register callback: 1 when stored, 0 for a null name or record. A record registered
// again answers to its new name only.
int RegisterRecord(const char* name, void* record);

// Frees every stored name; done by UnloadPlugins.
void ClearRegistry();

size_t RegistrationCount();
// The name `record` is registered under, or null.
const std::string* RegisteredName(const void* record);

}  // namespace axo
