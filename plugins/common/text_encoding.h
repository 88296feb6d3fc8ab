// Conversions of tag text to UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace axo {

// ISO-8859-1 to UTF-8, except that bytes already forming valid UTF-8 are kept as they are.
std::string Latin1ToUtf8(const uint8_t* data, size_t size);

// UTF-16 units (an even byte count; a trailing odd byte is ignored). Surrogate pairs are combined;
// a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const uint8_t* data, size_t size, bool big_endian);

}  // namespace axo
