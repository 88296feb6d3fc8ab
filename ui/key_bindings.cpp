#include "ui/key_bindings.h"

#include <Qt>
#include <vector>

#include "ui/main_commands.h"

namespace axo::ui {
namespace {

using A = KeyAction;
using T = TrackAction;
constexpr bool kDown = true;
constexpr bool kUp = false;

// A key that sends one command to the current track.
KeyBinding TrackKey(int key, int modifiers, bool key_down, TrackAction action, double value = 0) {
  return {key, modifiers, key_down, A::kTrack, 0, {action, value}};
}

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
      TrackKey(Qt::Key_Q, kNoModifier, kDown, T::kPitchDown),
      TrackKey(Qt::Key_Q, kShift, kDown, T::kPitchDown, 1),
      TrackKey(Qt::Key_W, kNoModifier, kDown, T::kPitchUp),
      TrackKey(Qt::Key_W, kShift, kDown, T::kPitchUp, 1),
      TrackKey(Qt::Key_E, kNoModifier, kDown, T::kTempoDown),
      TrackKey(Qt::Key_E, kShift, kDown, T::kTempoDown, 1),
      TrackKey(Qt::Key_R, kNoModifier, kDown, T::kTempoUp),
      TrackKey(Qt::Key_R, kShift, kDown, T::kTempoUp, 1),
      TrackKey(Qt::Key_R, kCtrl, kDown, T::kToggleRepeat),
      TrackKey(Qt::Key_T, kNoModifier, kDown, T::kResetPitchTempo),
      TrackKey(Qt::Key_D, kNoModifier, kDown, T::kStepVolume, -1),
      TrackKey(Qt::Key_F, kNoModifier, kDown, T::kStepVolume, 1),
      TrackKey(Qt::Key_D, kCtrl, kDown, T::kSetVolume, -150),
      TrackKey(Qt::Key_F, kCtrl, kDown, T::kSetVolume, 0),
      TrackKey(Qt::Key_S, kNoModifier, kDown, T::kCue, 1),
      TrackKey(Qt::Key_Z, kNoModifier, kDown, T::kTogglePause),
      {Qt::Key_X, kNoModifier, kDown, A::kRewindHeld, 0},
      {Qt::Key_C, kNoModifier, kDown, A::kForwardHeld, 0},
      TrackKey(Qt::Key_V, kNoModifier, kDown, T::kPlay),
      TrackKey(Qt::Key_V, kCtrl, kDown, T::kToggleReverse),
      TrackKey(Qt::Key_V, kCtrl | kShift, kDown, T::kPlayReverse),
      TrackKey(Qt::Key_B, kNoModifier, kDown, T::kStop),
      {Qt::Key_Space, kNoModifier, kDown, A::kToggleCompactView, 0},
      {Qt::Key_Return, kNoModifier, kDown, A::kLoadLibrarySelection, 0},
      {Qt::Key_L, kCtrl, kDown, A::kShowSearch, 0},
      {Qt::Key_D, kAlt, kDown, A::kShowSearch, 0},
      {Qt::Key_Escape, kNoModifier, kDown, A::kHideSearch, 0},
      TrackKey(Qt::Key_Slash, kNoModifier, kDown, T::kToggleHeadphones),
      TrackKey(Qt::Key_S, kNoModifier, kUp, T::kCue, 0),
      TrackKey(Qt::Key_X, kNoModifier, kUp, T::kFastRewind, 0),
      TrackKey(Qt::Key_C, kNoModifier, kUp, T::kFastForward, 0),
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
