// Names for the key table's entries: the key as the menus and the documentation write it
// ("Ctrl+Shift+R") and what it does, short enough for a key cap of the key map.
#pragma once

#include <string>

#include "controls/key_names.h"
#include "ui/key_bindings.h"

namespace axo::ui {

std::string BindingName(const KeyBinding& binding);  // KeyName of its key and modifiers
std::string BindingLabel(const KeyBinding& binding);

// The main window's key-down that runs the menu command `command` ("Ctrl+A"), or "" for none.
std::string CommandKeyName(int command);
// The main window's key-down that sends `action` to the current track, or "" for none.
std::string TrackActionKeyName(TrackAction action);

}  // namespace axo::ui
