// A command on the current track as the windows send it; RenderSystem::Run carries it out. A new
// command is one action here, its case in Run and the keys or buttons that send it.
#pragma once

namespace axo {

enum class TrackAction {
  kPlay,
  kPlayReverse,
  kStop,
  kTogglePause,
  kToggleReverse,
  kToggleHeadphones,
  kCue,          // value: 1 held, 0 released
  kFastRewind,   // value: 1 held, 0 released
  kFastForward,  // value: 1 held, 0 released
  kSeekTo,       // value: the position in seconds
  kPitchDown,    // value: 1 for the fine step
  kPitchUp,      // value: 1 for the fine step
  kTempoDown,    // value: 1 for the fine step
  kTempoUp,      // value: 1 for the fine step
  kResetPitchTempo,
  kStepVolume,  // value: the direction, -1 or 1
  kSetVolume,   // value: the volume in dB
  kToggleRepeat,
};

struct TrackCommand {
  TrackAction action = TrackAction::kPlay;
  double value = 0.0;
};

}  // namespace axo
