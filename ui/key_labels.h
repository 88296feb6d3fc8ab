// Names for the key table's entries: the key as the menus and the documentation write it
// ("Ctrl+Shift+R") and what it does, short enough for a key cap of the key map.
#pragma once

#include <string>

#include "ui/key_bindings.h"

namespace axo::ui {

// "Ctrl", "Shift", "Alt" joined by "+" in that order; "" for none.
std::string ModifierName(int modifiers);
// "Esc", "Enter", "Space", "/", "F1" .. "F12", "A" .. "Z"; with the modifiers in front.
std::string KeyName(int key, int modifiers = kNoModifier);
std::string BindingName(const KeyBinding& binding);  // KeyName of its key and modifiers
std::string BindingLabel(const KeyBinding& binding);

}  // namespace axo::ui
