// Path rules shared by the input plug-ins; paths split at "/" alone, as on every Linux file system.
#pragma once

#include <span>
#include <string_view>

namespace axo {

// From the last "." of the file-name part to the end, dot included; "" when that part has no dot.
std::string_view ExtensionPart(std::string_view path);

// Whether the extension of `path` equals `extension` (dot included) ignoring ASCII case. False for
// null.
bool HasExtension(const char* path, std::string_view extension);
// Whether it equals one of `extensions`.
bool HasAnyExtension(const char* path, std::span<const std::string_view> extensions);

}  // namespace axo
