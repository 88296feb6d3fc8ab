// Keys as the menus, the documentation and axo-tool write them: "Ctrl+Shift+R", "F5", "/".
#pragma once

#include <string>

#include "controls/key_codes.h"

namespace axo {

// "Ctrl", "Shift", "Alt" joined by "+" in that order; "" for none.
std::string ModifierName(int modifiers);
// "Esc", "Enter", "Space", "/", "F1" .. "F12", "0" .. "9", "A" .. "Z"; with the modifiers in front.
std::string KeyName(int key, int modifiers = kNoModifier);

}  // namespace axo
