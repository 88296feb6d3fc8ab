// The main window's keyboard: which key, with exactly which modifiers, does what. The keys that
// send deck commands come from the deck controls (controls/deck_controls.h); the ones here open
// windows, choose the track and drive the library.
#pragma once

#include <optional>
#include <vector>

#include "controls/deck_controls.h"
#include "controls/key_codes.h"

namespace axo::ui {

enum class KeyAction {
  kSelectTrack,  // argument: track number
  kCommand,      // argument: command number
  kDeck,         // the binding's deck control
  kToggleCompactView,
  kLoadLibrarySelection,
  kShowSearch,  // show the library's search box, select its text, focus it
  kHideSearch,
  kRunSearch,
  kSelectSearchText,
  kAddToSetList,       // the selected library rows (or list entries) to the active set list
  kAddTrackToSetList,  // the current track's file to the active set list
  kRemoveFromSetList,  // the selected entry of the set list shown
  kMoveInSetList,      // argument: -1 up, 1 down
};

struct KeyBinding {
  int key;        // Qt::Key
  int modifiers;  // KeyModifier bits, matched exactly
  bool key_down;  // false: key release
  KeyAction action;
  int argument;
  const DeckControl* deck = nullptr;  // of kDeck
};

// Where the keyboard focus is decides which table applies.
enum class KeyContext { kMainWindow, kSearchBox };

// The binding of a key event, or none when the key is not the window's.
std::optional<KeyBinding> FindKeyBinding(KeyContext context, int key, int modifiers, bool key_down);

// The key of a key event as the table names it: with Shift held a digit key gives its symbol
// ("!" for 1 on a US layout), so a key of the main keyboard's digit row (by its X11 scan code,
// whatever the layout; or a US symbol where no scan code came) is its digit again.
int TableKey(int key, int modifiers, unsigned native_scan_code);

// Every binding of `context`, in the order FindKeyBinding searches them: the one table the key
// handling, the key map window and the documentation's key list all come from.
const std::vector<KeyBinding>& KeyTable(KeyContext context);

}  // namespace axo::ui
