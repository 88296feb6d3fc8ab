// The search's LIKE for every script: SQLite's own ignores case for ASCII letters only, so
// "über" missed "Über" and "CAFÉ" missed "café".
#pragma once

#include <string_view>

namespace axo::library {

// Whether `text` matches `pattern` as SQL's LIKE matches it ("%" any run of characters, "_" one
// character, no escape), both taken as UTF-8 and compared after Unicode's simple case folding of
// each character (Σ, σ and ς alike; ß stays ß; İ and ı fold to themselves). A byte that is not part
// of well-formed UTF-8 matches only itself.
bool LikeIgnoringCase(std::string_view pattern, std::string_view text);

}  // namespace axo::library
