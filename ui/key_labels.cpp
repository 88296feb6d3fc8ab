#include "ui/key_labels.h"

#include <Qt>
#include <utility>

#include "ui/main_commands.h"

namespace axo::ui {
namespace {

std::string CommandLabel(int command) {
  switch (command) {
    case kCmdAbout:
      return "about";
    case kCmdChangelog:
      return "changelog";
    case kCmdVersion:
      return "version";
    case kCmdLoadTrack:
      return "load track";
    case kCmdExit:
      return "exit";
    case kCmdPreferences:
      return "preferences";
    case kCmdSystemStats:
      return "system stats";
    case kCmdRecordMix:
      return "record mix";
    case kCmdKeyboardMap:
      return "keyboard map";
    default:
      return "command " + std::to_string(command);
  }
}

std::string Fine(const char* label, double value) {
  return value != 0 ? std::string(label) + ", fine" : label;
}

std::string TrackLabel(const TrackCommand& command) {
  using T = TrackAction;
  switch (command.action) {
    case T::kPlay:
      return "play";
    case T::kPlayReverse:
      return "play reversed";
    case T::kStop:
      return "stop";
    case T::kTogglePause:
      return "pause";
    case T::kToggleReverse:
      return "reverse";
    case T::kToggleHeadphones:
      return "headphones";
    case T::kCue:
      return command.value != 0 ? "cue (hold)" : "cue released";
    case T::kFastRewind:
      return command.value != 0 ? "rewind (hold)" : "rewind released";
    case T::kFastForward:
      return command.value != 0 ? "forward (hold)" : "forward released";
    case T::kSeekTo:
      return "seek";
    case T::kPitchDown:
      return Fine("pitch down", command.value);
    case T::kPitchUp:
      return Fine("pitch up", command.value);
    case T::kTempoDown:
      return Fine("tempo down", command.value);
    case T::kTempoUp:
      return Fine("tempo up", command.value);
    case T::kResetPitchTempo:
      return "reset pitch, tempo";
    case T::kStepVolume:
      return command.value < 0 ? "volume down" : "volume up";
    case T::kSetVolume:
      return command.value <= -150 ? "volume -150 dB" : "volume 0 dB";
    case T::kToggleRepeat:
      return "repeat";
  }
  return "";
}

}  // namespace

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
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
    return name + "F" + std::to_string(key - Qt::Key_F1 + 1);
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return name + static_cast<char>('A' + (key - Qt::Key_A));
  switch (key) {
    case Qt::Key_Escape:
      return name + "Esc";
    case Qt::Key_Return:
      return name + "Enter";
    case Qt::Key_Space:
      return name + "Space";
    case Qt::Key_Slash:
      return name + "/";
    default:
      return name + "key " + std::to_string(key);
  }
}

std::string BindingName(const KeyBinding& binding) {
  return KeyName(binding.key, binding.modifiers);
}

std::string BindingLabel(const KeyBinding& binding) {
  using A = KeyAction;
  switch (binding.action) {
    case A::kSelectTrack:
      return "track " + std::to_string(binding.argument);
    case A::kEject:
      return "eject " + std::to_string(binding.argument);
    case A::kCommand:
      return CommandLabel(binding.argument);
    case A::kTrack:
      return TrackLabel(binding.track);
    case A::kRewindHeld:
      return "rewind (hold)";
    case A::kForwardHeld:
      return "forward (hold)";
    case A::kToggleCompactView:
      return "compact view";
    case A::kLoadLibrarySelection:
      return "load library entry";
    case A::kShowSearch:
      return "library search";
    case A::kHideSearch:
      return "hide search";
    case A::kRunSearch:
      return "run search";
    case A::kSelectSearchText:
      return "select search text";
  }
  return "";
}

}  // namespace axo::ui
