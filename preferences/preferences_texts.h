// The two texts AXO writes into the data folder.
#pragma once

#include <string_view>

namespace axo {

// "preferences-default.txt": every key with its default value and an explanation; 165 lines.
extern const std::string_view kDefaultPreferencesText;
// "preferences.txt" when it is missing: an empty object with two comments.
extern const std::string_view kUserPreferencesTemplate;

}  // namespace axo
