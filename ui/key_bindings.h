// The main window's keyboard: which key, with exactly which modifiers, does what.
#pragma once

#include <optional>
#include <vector>

#include "engine/track_command.h"

namespace axo::ui {

enum KeyModifier : int { kNoModifier = 0, kCtrl = 1, kShift = 2, kAlt = 4 };

enum class KeyAction {
  kSelectTrack,  // argument: track number
  kEject,        // argument: track number
  kCommand,      // argument: command number
  kTrack,        // the binding's track command
  kRewindHeld,   // fast forward released, then fast rewind held
  kForwardHeld,  // fast rewind released, then fast forward held
  kToggleCompactView,
  kLoadLibrarySelection,
  kShowSearch,  // show the library's search box, select its text, focus it
  kHideSearch,
  kRunSearch,
  kSelectSearchText,
};

struct KeyBinding {
  int key;        // Qt::Key
  int modifiers;  // KeyModifier bits, matched exactly
  bool key_down;  // false: key release
  KeyAction action;
  int argument;
  TrackCommand track{};  // of kTrack
};

// Where the keyboard focus is decides which table applies.
enum class KeyContext { kMainWindow, kSearchBox };

// The binding of a key event, or none when the key is not the window's.
std::optional<KeyBinding> FindKeyBinding(KeyContext context, int key, int modifiers, bool key_down);

// Every binding of `context`, in the order FindKeyBinding searches them: the one table the key
// handling, the key map window and the documentation's key list all come from.
const std::vector<KeyBinding>& KeyTable(KeyContext context);

}  // namespace axo::ui
