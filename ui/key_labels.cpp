#include "ui/key_labels.h"

#include <cmath>
#include <string>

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

std::string CueLabel(const TrackCommand& command) {
  using T = TrackAction;
  const std::string number = std::to_string(std::lround(command.value));
  switch (command.action) {
    case T::kHotCue:
      return "hot cue " + number;
    case T::kHotCueClear:
      return "clear cue " + number;
    case T::kLoopIn:
      return "loop in";
    case T::kLoopOut:
      return "loop out";
    case T::kLoopToggle:
      return "loop on/off";
    case T::kBeatLoop:
      return "loop " + number + (number == "1" ? " beat" : " beats");
    case T::kLoopHalve:
      return "loop half";
    case T::kLoopDouble:
      return "loop double";
    case T::kToggleQuantize:
      return "quantize";
    case T::kSetBpm:
      return "grid bpm";
    case T::kSetFirstBeat:
      return "first beat";
    default:
      return "";
  }
}

std::string SyncLabel(const TrackCommand& command) {
  using T = TrackAction;
  switch (command.action) {
    case T::kSync:
      return "sync";
    case T::kSyncTempo:
      return "sync tempo";
    case T::kTempoReset:
      return "reset tempo";
    case T::kNudgeFaster:
      return "nudge faster (hold)";
    case T::kNudgeSlower:
      return "nudge slower (hold)";
    case T::kNudgeOnce:
      return command.value < 0 ? "nudge back" : "nudge on";
    case T::kTap:
      return "tap tempo";
    case T::kScaleBpm:
      return command.value > 1 ? "bpm x2" : "bpm /2";
    default:
      return CueLabel(command);
  }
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
    case T::kSeekBy:
      return "seek";
    case T::kPitchDown:
      return Fine("pitch down", command.value);
    case T::kPitchUp:
      return Fine("pitch up", command.value);
    case T::kTempoDown:
      return command.value == 2 ? "tempo down 0.1 %" : Fine("tempo down", command.value);
    case T::kTempoUp:
      return command.value == 2 ? "tempo up 0.1 %" : Fine("tempo up", command.value);
    case T::kResetPitchTempo:
      return "reset pitch, tempo";
    case T::kStepVolume:
      return command.value < 0 ? "volume down" : "volume up";
    case T::kSetVolume:
      return "volume " + std::to_string(std::lround(command.value)) + " dB";
    case T::kToggleRepeat:
      return "repeat";
    case T::kSetPitch:
      return "pitch";
    case T::kSetTempo:
      return "tempo";
    case T::kEject:
      return "eject " + std::to_string(command.track);
    case T::kStepMasterGain:
      return command.value < 0 ? "master gain down" : "master gain up";
    case T::kSetMasterGain:
      return "master gain";
    case T::kToggleLimiter:
      return "limiter";
    case T::kStepCrossfader:
      return command.value < 0 ? "crossfader to A" : "crossfader to B";
    case T::kSetCrossfader:
      return command.value < 0   ? "crossfader all A"
             : command.value > 0 ? "crossfader all B"
                                 : "crossfader middle";
    case T::kSetCrossfaderSide:
      return "crossfader side";
    case T::kCycleCrossfaderSide:
      return "crossfader side A/B/-";
    case T::kResetClipCount:
      return "clip count reset";
    default:
      return SyncLabel(command);
  }
  return "";
}

}  // namespace

std::string BindingName(const KeyBinding& binding) {
  return KeyName(binding.key, binding.modifiers);
}

std::string BindingLabel(const KeyBinding& binding) {
  using A = KeyAction;
  switch (binding.action) {
    case A::kSelectTrack:
      return "track " + std::to_string(binding.argument);
    case A::kCommand:
      return CommandLabel(binding.argument);
    case A::kDeck:
      return TrackLabel(binding.deck->command);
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
    case A::kAddToSetList:
      return "add to set list";
    case A::kAddTrackToSetList:
      return "track to set list";
    case A::kRemoveFromSetList:
      return "remove from set list";
    case A::kMoveInSetList:
      return binding.argument < 0 ? "set list entry up" : "set list entry down";
  }
  return "";
}

std::string CommandKeyName(int command) {
  for (const KeyBinding& binding : KeyTable(KeyContext::kMainWindow)) {
    if (binding.key_down && binding.action == KeyAction::kCommand && binding.argument == command)
      return BindingName(binding);
  }
  return "";
}

std::string TrackActionKeyName(TrackAction action) {
  for (const KeyBinding& binding : KeyTable(KeyContext::kMainWindow)) {
    if (binding.key_down && binding.action == KeyAction::kDeck &&
        binding.deck->command.action == action && binding.deck->command.track == 0)
      return BindingName(binding);
  }
  return "";
}

}  // namespace axo::ui
