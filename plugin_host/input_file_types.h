// The kinds of file the input plug-ins name while they load (inside the host only).
#pragma once

#include <string>

namespace axo {

// The host function "AXO_AddInputFileType". Stored only while the loader runs an entry point, so
// the table is written during start-up alone; null texts and lists without an extension are
// ignored.
void AddInputFileType(const char* description, const char* extensions);

// Set by the loader to the library whose entry point it calls, and to null after.
void SetEnteringPlugin(const std::string* plugin_path);

// Done by UnloadPlugins.
void ClearInputFileTypes();

}  // namespace axo
