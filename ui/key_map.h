// The key map's model: a keyboard of key caps, each bound cap carrying one line per binding of
// the key table ("Ctrl: repeat"), in the table's order. The key map window only paints it.
#pragma once

#include <string>
#include <vector>

#include "ui/key_bindings.h"

namespace axo::ui {

struct KeyCapLine {
  int modifiers;     // of the binding
  std::string text;  // "Ctrl: repeat"; no prefix without modifiers
};

struct KeyCap {
  std::string name;   // what the cap shows: "Q", "F1", "Esc", "Shift"
  int key = 0;        // Qt::Key; 0 for keys the table cannot bind (the modifiers themselves)
  double left = 0;    // in key widths from the keyboard's left edge
  int row = 0;        // 0: the function keys
  double width = 1;   // in key widths
  double top = 0;     // in key heights from the keyboard's top edge
  double height = 1;  // in key heights
  std::vector<KeyCapLine> lines;
};

inline constexpr double kKeyboardWidth = 15.0;  // key widths of the widest row
inline constexpr double kKeyboardHeight = 6.5;  // key heights of all rows

// Every key of the keyboard with the key-downs of the main window's table on it, plain key first,
// then by modifiers; the releases of held keys are the "(hold)" of their key-downs.
std::vector<KeyCap> KeyMapCaps();

}  // namespace axo::ui
