// Small helpers for UTF-8 texts.
#pragma once

#include <string>
#include <string_view>

namespace axo {

// At most `max_bytes` bytes of `text`, never cutting a UTF-8 sequence in two.
std::string TruncateUtf8(std::string_view text, size_t max_bytes);

}  // namespace axo
