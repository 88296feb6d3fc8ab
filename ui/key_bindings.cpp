#include "ui/key_bindings.h"

#include <Qt>

#include <vector>

#include "ui/main_commands.h"

namespace axo::ui {
namespace {

using A = KeyAction;
constexpr bool kDown = true;
constexpr bool kUp = false;

std::vector<KeyBinding> MainWindowBindings() {
  std::vector<KeyBinding> table = {
      {Qt::Key_F1, kCtrl, kDown, A::kCommand, kCmdAbout},
      {Qt::Key_F2, kCtrl, kDown, A::kCommand, kCmdChangelog},
      {Qt::Key_F3, kCtrl, kDown, A::kCommand, kCmdVersion},
      {Qt::Key_A, kCtrl, kDown, A::kCommand, kCmdLoadTrack},
      {Qt::Key_Q, kCtrl, kDown, A::kCommand, kCmdExit},
      {Qt::Key_P, kCtrl, kDown, A::kCommand, kCmdPreferences},
      {Qt::Key_G, kCtrl, kDown, A::kCommand, kCmdSystemStats},
      {Qt::Key_Q, kNoModifier, kDown, A::kPitchDown, 0},
      {Qt::Key_Q, kShift, kDown, A::kPitchDown, 1},
      {Qt::Key_W, kNoModifier, kDown, A::kPitchUp, 0},
      {Qt::Key_W, kShift, kDown, A::kPitchUp, 1},
      {Qt::Key_E, kNoModifier, kDown, A::kTempoDown, 0},
      {Qt::Key_E, kShift, kDown, A::kTempoDown, 1},
      {Qt::Key_R, kNoModifier, kDown, A::kTempoUp, 0},
      {Qt::Key_R, kShift, kDown, A::kTempoUp, 1},
      {Qt::Key_R, kCtrl, kDown, A::kToggleRepeat, 0},
      {Qt::Key_T, kNoModifier, kDown, A::kResetPitchTempo, 0},
      {Qt::Key_D, kNoModifier, kDown, A::kStepVolume, -1},
      {Qt::Key_F, kNoModifier, kDown, A::kStepVolume, 1},
      {Qt::Key_D, kCtrl, kDown, A::kSetVolume, -150},
      {Qt::Key_F, kCtrl, kDown, A::kSetVolume, 0},
      {Qt::Key_S, kNoModifier, kDown, A::kCue, 1},
      {Qt::Key_Z, kNoModifier, kDown, A::kTogglePause, 0},
      {Qt::Key_X, kNoModifier, kDown, A::kRewindHeld, 0},
      {Qt::Key_C, kNoModifier, kDown, A::kForwardHeld, 0},
      {Qt::Key_V, kNoModifier, kDown, A::kPlay, 0},
      {Qt::Key_V, kCtrl, kDown, A::kToggleReverse, 0},
      {Qt::Key_V, kCtrl | kShift, kDown, A::kPlayReverse, 0},
      {Qt::Key_B, kNoModifier, kDown, A::kStop, 0},
      {Qt::Key_Space, kNoModifier, kDown, A::kToggleCompactView, 0},
      {Qt::Key_Return, kNoModifier, kDown, A::kLoadLibrarySelection, 0},
      {Qt::Key_L, kCtrl, kDown, A::kShowSearch, 0},
      {Qt::Key_D, kAlt, kDown, A::kShowSearch, 0},
      {Qt::Key_Escape, kNoModifier, kDown, A::kHideSearch, 0},
      {Qt::Key_Slash, kNoModifier, kDown, A::kToggleHeadphones, 0},
      {Qt::Key_S, kNoModifier, kUp, A::kCue, 0},
      {Qt::Key_X, kNoModifier, kUp, A::kRewindReleased, 0},
      {Qt::Key_C, kNoModifier, kUp, A::kForwardReleased, 0},
  };
  for (int k = 1; k <= 12; ++k) {
    table.push_back({Qt::Key_F1 + k - 1, kNoModifier, kDown, A::kSelectTrack, k});
    table.push_back({Qt::Key_F1 + k - 1, kShift, kDown, A::kEject, k});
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

std::optional<KeyBinding> FindKeyBinding(KeyContext context, int key, int modifiers, bool key_down) {
  static const std::vector<KeyBinding> main_window = MainWindowBindings();
  if (key == Qt::Key_Enter) key = Qt::Key_Return;
  const auto& table = context == KeyContext::kSearchBox ? kSearchBoxBindings : main_window;
  for (const KeyBinding& binding : table) {
    if (binding.key == key && binding.modifiers == modifiers && binding.key_down == key_down) return binding;
  }
  return std::nullopt;
}

}  // namespace axo::ui
