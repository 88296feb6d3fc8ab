// The numbered genres of ID3 tags, and the translation of a genre text that names one by number.
#pragma once

#include <string>
#include <string_view>

namespace axo {

constexpr int kGenreCount = 148;

// The name of genre `index` (0..147); "" outside.
std::string_view GenreName(int index);

// "17", "(17)" and "(17)Rock" become "Rock"; "0" and texts beginning with "(0" become "Blues";
// everything else, numbers above 147 included, stays as it is.
std::string TranslateGenre(std::string text);

}  // namespace axo
