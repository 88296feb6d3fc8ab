#include "ui/key_map.h"

#include <Qt>
#include <algorithm>

#include "ui/key_labels.h"

namespace axo::ui {
namespace {

struct CapSpec {
  const char* name;
  int key;
  double width;
};

// A gap in a row is a spec with no name.
const std::vector<std::vector<CapSpec>> kRows = {
    {{"Esc", Qt::Key_Escape, 1},
     {nullptr, 0, 0.5},
     {"F1", Qt::Key_F1, 1},
     {"F2", Qt::Key_F2, 1},
     {"F3", Qt::Key_F3, 1},
     {"F4", Qt::Key_F4, 1},
     {nullptr, 0, 0.5},
     {"F5", Qt::Key_F5, 1},
     {"F6", Qt::Key_F6, 1},
     {"F7", Qt::Key_F7, 1},
     {"F8", Qt::Key_F8, 1},
     {nullptr, 0, 0.5},
     {"F9", Qt::Key_F9, 1},
     {"F10", Qt::Key_F10, 1},
     {"F11", Qt::Key_F11, 1},
     {"F12", Qt::Key_F12, 1}},
    {{"`", Qt::Key_QuoteLeft, 1},
     {"1", Qt::Key_1, 1},
     {"2", Qt::Key_2, 1},
     {"3", Qt::Key_3, 1},
     {"4", Qt::Key_4, 1},
     {"5", Qt::Key_5, 1},
     {"6", Qt::Key_6, 1},
     {"7", Qt::Key_7, 1},
     {"8", Qt::Key_8, 1},
     {"9", Qt::Key_9, 1},
     {"0", Qt::Key_0, 1},
     {"-", Qt::Key_Minus, 1},
     {"=", Qt::Key_Equal, 1},
     {"Backspace", Qt::Key_Backspace, 2}},
    {{"Tab", Qt::Key_Tab, 1.5},
     {"Q", Qt::Key_Q, 1},
     {"W", Qt::Key_W, 1},
     {"E", Qt::Key_E, 1},
     {"R", Qt::Key_R, 1},
     {"T", Qt::Key_T, 1},
     {"Y", Qt::Key_Y, 1},
     {"U", Qt::Key_U, 1},
     {"I", Qt::Key_I, 1},
     {"O", Qt::Key_O, 1},
     {"P", Qt::Key_P, 1},
     {"[", Qt::Key_BracketLeft, 1},
     {"]", Qt::Key_BracketRight, 1},
     {"\\", Qt::Key_Backslash, 1.5}},
    {{"Caps", 0, 1.75},
     {"A", Qt::Key_A, 1},
     {"S", Qt::Key_S, 1},
     {"D", Qt::Key_D, 1},
     {"F", Qt::Key_F, 1},
     {"G", Qt::Key_G, 1},
     {"H", Qt::Key_H, 1},
     {"J", Qt::Key_J, 1},
     {"K", Qt::Key_K, 1},
     {"L", Qt::Key_L, 1},
     {";", Qt::Key_Semicolon, 1},
     {"'", Qt::Key_Apostrophe, 1},
     {"Enter", Qt::Key_Return, 2.25}},
    {{"Shift", 0, 2.25},
     {"Z", Qt::Key_Z, 1},
     {"X", Qt::Key_X, 1},
     {"C", Qt::Key_C, 1},
     {"V", Qt::Key_V, 1},
     {"B", Qt::Key_B, 1},
     {"N", Qt::Key_N, 1},
     {"M", Qt::Key_M, 1},
     {",", Qt::Key_Comma, 1},
     {".", Qt::Key_Period, 1},
     {"/", Qt::Key_Slash, 1},
     {"Shift", 0, 2.75}},
    {{"Ctrl", 0, 1.5},
     {"Alt", 0, 1.5},
     {"Space", Qt::Key_Space, 9},
     {"Alt", 0, 1.5},
     {"Ctrl", 0, 1.5}},
};

// Rows with several bindings a key get the room; the digits, bound to nothing, get little.
struct RowSpan {
  double top;
  double height;
};
constexpr RowSpan kRowSpans[] = {{0, 1.1},    {1.25, 0.6}, {1.85, 1.2},
                                 {3.05, 1.2}, {4.25, 1.2}, {5.45, 1.05}};

std::string ModifierPrefix(int modifiers) {
  return modifiers == kNoModifier ? "" : ModifierName(modifiers) + ": ";
}

}  // namespace

std::vector<KeyCap> KeyMapCaps() {
  const std::vector<KeyBinding>& table = KeyTable(KeyContext::kMainWindow);
  std::vector<KeyCap> caps;
  for (size_t row = 0; row < kRows.size(); ++row) {
    double left = 0;
    for (const CapSpec& spec : kRows[row]) {
      if (spec.name != nullptr) {
        KeyCap cap{spec.name,
                   spec.key,
                   left,
                   static_cast<int>(row),
                   spec.width,
                   kRowSpans[row].top,
                   kRowSpans[row].height,
                   {}};
        for (const KeyBinding& binding : table) {
          if (spec.key != 0 && binding.key == spec.key && binding.key_down) {
            cap.lines.push_back(
                {binding.modifiers, ModifierPrefix(binding.modifiers) + BindingLabel(binding)});
          }
        }
        std::stable_sort(
            cap.lines.begin(), cap.lines.end(),
            [](const KeyCapLine& a, const KeyCapLine& b) { return a.modifiers < b.modifiers; });
        caps.push_back(std::move(cap));
      }
      left += spec.width;
    }
  }
  return caps;
}

}  // namespace axo::ui
