// What a key does in one of the text panes: the read-only viewer (changelog, default preferences)
// lets only movement, search and copying through; the editing pane (the user's preferences) gives
// everything to the editor except saving, relaunching, switching panes and closing.
#pragma once

#include <Qt>

namespace axo::ui {

enum class PaneKind { kReadOnly, kEditing };

enum class PaneKeyAction {
  kEditor,   // the editor handles it: movement, search, copy, split view, and in the editing pane
             // typing
  kSwallow,  // nothing happens: the text cannot change
  kSwitchPanes,  // Ctrl+Tab
  kClose,        // Ctrl+W
  kSave,         // Ctrl+S in the editing pane
  kRelaunch,     // Ctrl+F12 in the editing pane
};

// `key` is a Qt key code, `held` the modifiers (the keypad flag is ignored). While the find prompt
// is open every key goes to it.
PaneKeyAction PaneKeyActionFor(PaneKind kind, int key, Qt::KeyboardModifiers held,
                               bool find_prompt_open);

}  // namespace axo::ui
