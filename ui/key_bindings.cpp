#include "ui/key_bindings.h"

#include <Qt>
#include <vector>

#include "ui/main_commands.h"

namespace axo::ui {
namespace {

// The deck controls name their keys without Qt, by Qt's own values.
static_assert(keys::kEscape == Qt::Key_Escape && keys::kReturn == Qt::Key_Return &&
              keys::kSpace == Qt::Key_Space && keys::kSlash == Qt::Key_Slash);
static_assert(keys::kF1 == Qt::Key_F1 && keys::kF12 == Qt::Key_F12 &&
              keys::Function(12) == Qt::Key_F12);
static_assert(keys::kDigit0 == Qt::Key_0 && keys::kDigit9 == Qt::Key_9 &&
              keys::Digit(8) == Qt::Key_8);
static_assert(keys::kA == Qt::Key_A && keys::kZ == Qt::Key_Z && keys::Letter('V') == Qt::Key_V);
static_assert(keys::kComma == Qt::Key_Comma && keys::kPeriod == Qt::Key_Period &&
              keys::kBackspace == Qt::Key_Backspace);

using A = KeyAction;
constexpr bool kDown = true;

std::vector<KeyBinding> MainWindowBindings() {
  std::vector<KeyBinding> table = {
      {Qt::Key_F1, kCtrl, kDown, A::kCommand, kCmdAbout},
      {Qt::Key_F2, kCtrl, kDown, A::kCommand, kCmdChangelog},
      {Qt::Key_F3, kCtrl, kDown, A::kCommand, kCmdVersion},
      {Qt::Key_A, kCtrl, kDown, A::kCommand, kCmdLoadTrack},
      {Qt::Key_Q, kCtrl, kDown, A::kCommand, kCmdExit},
      {Qt::Key_P, kCtrl, kDown, A::kCommand, kCmdPreferences},
      {Qt::Key_G, kCtrl, kDown, A::kCommand, kCmdSystemStats},
      {Qt::Key_R, kCtrl | kShift, kDown, A::kCommand, kCmdRecordMix},
      {Qt::Key_K, kCtrl, kDown, A::kCommand, kCmdKeyboardMap},
      {Qt::Key_Space, kNoModifier, kDown, A::kToggleCompactView, 0},
      {Qt::Key_Return, kNoModifier, kDown, A::kLoadLibrarySelection, 0},
      {Qt::Key_L, kCtrl, kDown, A::kShowSearch, 0},
      {Qt::Key_D, kAlt, kDown, A::kShowSearch, 0},
      {Qt::Key_Escape, kNoModifier, kDown, A::kHideSearch, 0},
      {Qt::Key_Return, kCtrl, kDown, A::kAddToSetList, 0},
      {Qt::Key_Return, kCtrl | kShift, kDown, A::kAddTrackToSetList, 0},
      {Qt::Key_X, kAlt, kDown, A::kRemoveFromSetList, 0},
      {Qt::Key_I, kAlt, kDown, A::kMoveInSetList, -1},
      {Qt::Key_K, kAlt, kDown, A::kMoveInSetList, 1},
  };
  for (int k = 1; k <= 12; ++k)
    table.push_back({Qt::Key_F1 + k - 1, kNoModifier, kDown, A::kSelectTrack, k});
  for (const DeckControl& control : DeckControls()) {
    if (control.key != 0)
      table.push_back({control.key, control.modifiers, control.key_down, A::kDeck, 0, &control});
  }
  return table;
}

const std::vector<KeyBinding> kSearchBoxBindings = {
    {Qt::Key_Escape, kNoModifier, kDown, A::kHideSearch, 0},
    {Qt::Key_Return, kNoModifier, kDown, A::kRunSearch, 0},
    {Qt::Key_L, kCtrl, kDown, A::kSelectSearchText, 0},
    {Qt::Key_D, kAlt, kDown, A::kSelectSearchText, 0},
};

}  // namespace

int TableKey(int key, int modifiers, unsigned native_scan_code) {
  if (!(modifiers & kShift) || (key >= Qt::Key_0 && key <= Qt::Key_9)) return key;
  // X11 (and Wayland's evdev + 8) scan codes of 1 .. 9, 0.
  constexpr unsigned kScanOne = 10, kScanZero = 19;
  if (native_scan_code >= kScanOne && native_scan_code <= kScanZero)
    return native_scan_code == kScanZero ? Qt::Key_0 : Qt::Key_1 + int(native_scan_code - kScanOne);
  constexpr int kShiftedUs[] = {Qt::Key_ParenRight,  Qt::Key_Exclam,    Qt::Key_At,
                                Qt::Key_NumberSign,  Qt::Key_Dollar,    Qt::Key_Percent,
                                Qt::Key_AsciiCircum, Qt::Key_Ampersand, Qt::Key_Asterisk,
                                Qt::Key_ParenLeft};
  for (int digit = 0; digit <= 9; ++digit)
    if (kShiftedUs[digit] == key) return Qt::Key_0 + digit;
  return key;
}

const std::vector<KeyBinding>& KeyTable(KeyContext context) {
  static const std::vector<KeyBinding> main_window = MainWindowBindings();
  return context == KeyContext::kSearchBox ? kSearchBoxBindings : main_window;
}

std::optional<KeyBinding> FindKeyBinding(KeyContext context, int key, int modifiers,
                                         bool key_down) {
  if (key == Qt::Key_Enter) key = Qt::Key_Return;
  const auto& table = KeyTable(context);
  for (const KeyBinding& binding : table) {
    if (binding.key == key && binding.modifiers == modifiers && binding.key_down == key_down)
      return binding;
  }
  return std::nullopt;
}

}  // namespace axo::ui
