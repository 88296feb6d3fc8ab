// A command on a track as the windows and axo-tool session send it; RenderSystem::Run carries it
// out. A new command is one action here, its case in Run and its row of the deck controls
// (controls/deck_controls.cpp), which gives it its keys and its name in session scripts.
#pragma once

namespace axo {

// The ranges a Track keeps its parameters in.
inline constexpr double kMinTrackVolumeDb = -150.0;
inline constexpr double kMaxTrackVolumeDb = 0.0;
inline constexpr double kMinTrackRatio = 0.25;  // of pitch and tempo
inline constexpr double kMaxTrackRatio = 4.0;
inline constexpr double kTempoFineStep = 0.001;  // beside the two steps of the preferences
// The master section's.
inline constexpr double kMinMasterGainDb = -60.0;
inline constexpr double kMaxMasterGainDb = 12.0;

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
  kTempoDown,    // value: 1 for the fine step, 2 for kTempoFineStep
  kTempoUp,      // value: 1 for the fine step, 2 for kTempoFineStep
  kResetPitchTempo,
  kStepVolume,  // value: the direction, -1 or 1
  kSetVolume,   // value: the volume in dB
  kToggleRepeat,
  kSetPitch,     // value: the ratio
  kSetTempo,     // value: the ratio
  kEject,        // removes the Track when it is not playing
  kHotCue,       // value: the hot cue, 1 to 8; sets it, or jumps there
  kHotCueClear,  // value: the hot cue, 1 to 8
  kLoopIn,
  kLoopOut,
  kLoopToggle,
  kBeatLoop,  // value: the beats
  kLoopHalve,
  kLoopDouble,
  kToggleQuantize,
  kSetBpm,        // value: the grid's beats per minute; 0 for none
  kSetFirstBeat,  // value: the grid's first beat in seconds
  kSync,          // tempo and beats to the leading deck's
  kSyncTempo,     // tempo only
  kTempoReset,    // tempo to 1, pitch as it is
  kNudgeFaster,   // value: 1 held, 0 released
  kNudgeSlower,   // value: 1 held, 0 released
  kNudgeOnce,     // value: 1 on, -1 back
  kTap,
  kScaleBpm,  // value: the factor, 2 or 0.5
  kSeekBy,    // value: seconds to move the position, back when negative (a jog wheel)
  // The master section's commands: they act on no Track; a crossfader side is the command's
  // track's (the current track's when it names none).
  kStepMasterGain,  // value: the direction, -1 or 1
  kSetMasterGain,   // value: the gain in dB
  kToggleLimiter,
  kStepCrossfader,       // value: the direction, -1 (towards A) or 1 (towards B)
  kSetCrossfader,        // value: the position, -1 (A) to 1 (B)
  kSetCrossfaderSide,    // value: 0 neither, 1 A, 2 B
  kCycleCrossfaderSide,  // neither, A, B, neither...
  kResetClipCount,
};

struct TrackCommand {
  TrackAction action = TrackAction::kPlay;
  double value = 0.0;
  int track = 0;  // the track number it acts on; 0 for the current track
};

}  // namespace axo
