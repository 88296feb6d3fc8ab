#include "controls/key_names.h"

#include <utility>

namespace axo {

std::string ModifierName(int modifiers) {
  std::string name;
  for (const auto& [bit, text] :
       {std::pair{kCtrl, "Ctrl"}, std::pair{kShift, "Shift"}, std::pair{kAlt, "Alt"}}) {
    if (modifiers & bit) name += (name.empty() ? "" : "+") + std::string(text);
  }
  return name;
}

std::string KeyName(int key, int modifiers) {
  std::string name = ModifierName(modifiers);
  if (!name.empty()) name += "+";
  if (key >= keys::kF1 && key <= keys::kF12)
    return name + "F" + std::to_string(key - keys::kF1 + 1);
  if (key >= keys::kDigit0 && key <= keys::kDigit9)
    return name + static_cast<char>('0' + (key - keys::kDigit0));
  if (key >= keys::kA && key <= keys::kZ) return name + static_cast<char>('A' + (key - keys::kA));
  switch (key) {
    case keys::kEscape:
      return name + "Esc";
    case keys::kReturn:
      return name + "Enter";
    case keys::kSpace:
      return name + "Space";
    case keys::kSlash:
      return name + "/";
    case keys::kComma:
      return name + "Comma";
    case keys::kPeriod:
      return name + "Period";
    case keys::kBackspace:
      return name + "Backspace";
    default:
      return name + "key " + std::to_string(key);
  }
}

}  // namespace axo
