// Comparisons that ignore ASCII case only, so the bytes of UTF-8 text beyond ASCII never change.
#pragma once

#include <string_view>

namespace axo {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

// Byte-wise order of the case-folded texts: negative, 0 or positive.
int CompareIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace axo
