// One file's row, read through a tag reader and a media source of the plug-ins.
#pragma once

#include <optional>
#include <string>

#include "library/library_row.h"
#include "library/scan_services.h"

namespace axo::library {

// None when no plug-in tags the file or none decodes it. Any thread.
std::optional<LibraryRow> ReadLibraryRow(const std::string& path, const ScanServices& services);

}  // namespace axo::library
