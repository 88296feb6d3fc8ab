#include "controls/deck_controls.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace axo {
namespace {

using T = TrackAction;
using keys::Letter;

// The range of the script's number and how it becomes the command's value.
struct ArgumentSpec {
  std::string_view placeholder;
  std::string_view expected;
  double low;
  double high;
  double divisor;  // value = offset + argument / divisor
  double offset;
  bool whole = false;  // only whole numbers
};

constexpr double kPercent = 100.0;

constexpr ArgumentSpec kArguments[] = {
    {"", "nothing", 0, 0, 1, 0},
    {"DB", "a gain in dB from -150 to 0", kMinTrackVolumeDb, kMaxTrackVolumeDb, 1, 0},
    {"PERCENT", "a change in percent from -75 to 300", (kMinTrackRatio - 1) * kPercent,
     (kMaxTrackRatio - 1) * kPercent, kPercent, 1},
    {"N", "a hot cue from 1 to 8", 1, 8, 1, 0, true},
    {"BEATS", "a loop length in beats from 0.03125 to 64", 0.03125, 64, 1, 0},
    {"BPM", "a tempo in beats per minute from 0 (no grid) to 999", 0, 999, 1, 0},
    {"SECONDS", "a time in seconds from 0 to 86400", 0, 86400, 1, 0},
    {"DB", "a gain in dB from -60 to 12", kMinMasterGainDb, kMaxMasterGainDb, 1, 0},
    {"POSITION", "a position from -1 (A) to 1 (B)", -1, 1, 1, 0},
    {"A|B|none", "A, B or none", 0, 0, 1, 0},
};

// The crossfader sides as scripts write them, at their command's value.
constexpr std::string_view kSides[] = {"none", "A", "B"};

const ArgumentSpec& Spec(ControlArgument kind) { return kArguments[static_cast<int>(kind)]; }

DeckControl Press(std::string_view name, int key, int modifiers, TrackCommand command,
                  ControlArgument argument = ControlArgument::kNone) {
  return {name, key, modifiers, true, command, argument};
}

DeckControl Release(std::string_view name, int key, TrackCommand command) {
  return {name, key, kNoModifier, false, command};
}

// A key that first lets go of the other scan key.
DeckControl PressReleasing(std::string_view name, int key, TrackCommand command,
                           TrackCommand first) {
  DeckControl control = Press(name, key, kNoModifier, command);
  control.first = first;
  return control;
}

// Scripts set pitch and tempo outright, rather than count key presses.
DeckControl Scripted(std::string_view name, TrackCommand command, ControlArgument argument) {
  return {name, 0, kNoModifier, true, command, argument};
}

// The digits 1 to 8 set or jump to their hot cue, Shift clears it; Ctrl+1 to Ctrl+5 loop 1 to 16
// beats.
void AddCueRows(std::vector<DeckControl>& rows) {
  constexpr ControlArgument kCue = ControlArgument::kHotCue;
  for (int n = 1; n <= 8; ++n)
    rows.push_back(Press("hotcue", keys::Digit(n), kNoModifier, {T::kHotCue, 1.0 * n}, kCue));
  for (int n = 1; n <= 8; ++n)
    rows.push_back(Press("hotcue-clear", keys::Digit(n), kShift, {T::kHotCueClear, 1.0 * n}, kCue));
  for (int n = 1; n <= 5; ++n) {
    rows.push_back(Press("beatloop", keys::Digit(n), kCtrl, {T::kBeatLoop, std::ldexp(1.0, n - 1)},
                         ControlArgument::kBeats));
  }
  const DeckControl plain[] = {
      Press("loop-in", Letter('I'), kNoModifier, {T::kLoopIn}),
      Press("loop-out", Letter('O'), kNoModifier, {T::kLoopOut}),
      Press("loop-toggle", Letter('P'), kNoModifier, {T::kLoopToggle}),
      Press("loop-halve", Letter('J'), kNoModifier, {T::kLoopHalve}),
      Press("loop-double", Letter('K'), kNoModifier, {T::kLoopDouble}),
      Press("quantize", Letter('M'), kNoModifier, {T::kToggleQuantize}),
      // The grid a script plays a track on.
      Scripted("bpm", {T::kSetBpm}, ControlArgument::kBpm),
      Scripted("first-beat", {T::kSetFirstBeat}, ControlArgument::kSeconds),
  };
  rows.insert(rows.end(), std::begin(plain), std::end(plain));
}

// L syncs, G and H nudge (held: slower, faster; with Shift: once back, on), A taps the tempo, U
// fixes the grid's octave. Y and N stay free: a message box answers them.
void AddSyncRows(std::vector<DeckControl>& rows) {
  constexpr int kNone = kNoModifier;
  const DeckControl sync[] = {
      Press("sync", Letter('L'), kNone, {T::kSync}),
      Press("sync-tempo", Letter('L'), kShift, {T::kSyncTempo}),
      Press("tempo-fine-down", Letter('E'), kAlt, {T::kTempoDown, 2}),
      Press("tempo-fine-up", Letter('R'), kAlt, {T::kTempoUp, 2}),
      Press("tempo-reset", Letter('T'), kCtrl, {T::kTempoReset}),
      Press("nudge-slower-down", Letter('G'), kNone, {T::kNudgeSlower, 1}),
      Release("nudge-slower-up", Letter('G'), {T::kNudgeSlower, 0}),
      Press("nudge-faster-down", Letter('H'), kNone, {T::kNudgeFaster, 1}),
      Release("nudge-faster-up", Letter('H'), {T::kNudgeFaster, 0}),
      Press("nudge-back", Letter('G'), kShift, {T::kNudgeOnce, -1}),
      Press("nudge-forward", Letter('H'), kShift, {T::kNudgeOnce, 1}),
      Press("tap", Letter('A'), kNone, {T::kTap}),
      Press("bpm-double", Letter('U'), kNone, {T::kScaleBpm, 2}),
      Press("bpm-half", Letter('U'), kShift, {T::kScaleBpm, 0.5}),
  };
  rows.insert(rows.end(), std::begin(sync), std::end(sync));
}

// The master section's: for no deck.
DeckControl Master(DeckControl control) {
  control.master = true;
  return control;
}

// The master section's rows, in the order the key table lists them.
void AddMasterRows(std::vector<DeckControl>& rows) {
  constexpr int kNone = kNoModifier;
  constexpr ControlArgument kPosition = ControlArgument::kPosition;
  const DeckControl master[] = {
      Press("master-gain-down", keys::Digit(9), kNone, {T::kStepMasterGain, -1}),
      Press("master-gain-up", keys::Digit(0), kNone, {T::kStepMasterGain, 1}),
      Scripted("master-gain", {T::kSetMasterGain}, ControlArgument::kMasterDecibels),
      Press("limiter", Letter('L'), kCtrl | kShift, {T::kToggleLimiter}),
      Press("meter-reset", keys::kBackspace, kNone, {T::kResetClipCount}),
      Press("crossfader-step-a", keys::kComma, kNone, {T::kStepCrossfader, -1}),
      Press("crossfader-step-b", keys::kPeriod, kNone, {T::kStepCrossfader, 1}),
      Press("crossfader", keys::kComma, kCtrl, {T::kSetCrossfader, -1}, kPosition),
      Press("crossfader", keys::kPeriod, kCtrl, {T::kSetCrossfader, 1}, kPosition),
      Press("crossfader", Letter('M'), kCtrl, {T::kSetCrossfader, 0}, kPosition),
  };
  for (const DeckControl& row : master) rows.push_back(Master(row));
  // A side is a deck's.
  rows.push_back(Press("crossfader-side", Letter('S'), kCtrl, {T::kCycleCrossfaderSide}));
  rows.push_back(Scripted("crossfader-assign", {T::kSetCrossfaderSide}, ControlArgument::kSide));
}

std::vector<DeckControl> Rows() {
  constexpr int kNone = kNoModifier;
  constexpr ControlArgument kDb = ControlArgument::kDecibels;
  std::vector<DeckControl> rows = {
      Press("pitch-down", Letter('Q'), kNone, {T::kPitchDown}),
      Press("pitch-down-fine", Letter('Q'), kShift, {T::kPitchDown, 1}),
      Press("pitch-up", Letter('W'), kNone, {T::kPitchUp}),
      Press("pitch-up-fine", Letter('W'), kShift, {T::kPitchUp, 1}),
      Press("tempo-down", Letter('E'), kNone, {T::kTempoDown}),
      Press("tempo-down-fine", Letter('E'), kShift, {T::kTempoDown, 1}),
      Press("tempo-up", Letter('R'), kNone, {T::kTempoUp}),
      Press("tempo-up-fine", Letter('R'), kShift, {T::kTempoUp, 1}),
      Press("repeat", Letter('R'), kCtrl, {T::kToggleRepeat}),
      Press("reset-pitch-tempo", Letter('T'), kNone, {T::kResetPitchTempo}),
      Press("volume-down", Letter('D'), kNone, {T::kStepVolume, -1}),
      Press("volume-up", Letter('F'), kNone, {T::kStepVolume, 1}),
      Press("volume", Letter('D'), kCtrl, {T::kSetVolume, kMinTrackVolumeDb}, kDb),
      Press("volume", Letter('F'), kCtrl, {T::kSetVolume, kMaxTrackVolumeDb}, kDb),
      Press("cue-down", Letter('S'), kNone, {T::kCue, 1}),
      Release("cue-up", Letter('S'), {T::kCue, 0}),
      Press("pause", Letter('Z'), kNone, {T::kTogglePause}),
      PressReleasing("fast-rewind-down", Letter('X'), {T::kFastRewind, 1}, {T::kFastForward, 0}),
      Release("fast-rewind-up", Letter('X'), {T::kFastRewind, 0}),
      PressReleasing("fast-forward-down", Letter('C'), {T::kFastForward, 1}, {T::kFastRewind, 0}),
      Release("fast-forward-up", Letter('C'), {T::kFastForward, 0}),
      Press("play", Letter('V'), kNone, {T::kPlay}),
      Press("reverse", Letter('V'), kCtrl, {T::kToggleReverse}),
      Press("play-reverse", Letter('V'), kCtrl | kShift, {T::kPlayReverse}),
      Press("stop", Letter('B'), kNone, {T::kStop}),
      Press("headphones", keys::kSlash, kNone, {T::kToggleHeadphones}),
      Scripted("pitch", {T::kSetPitch, 1}, ControlArgument::kPercent),
      Scripted("tempo", {T::kSetTempo, 1}, ControlArgument::kPercent),
  };
  // Shift+F1 .. Shift+F12 eject their own track, whichever is current.
  for (int number = 1; number <= 12; ++number)
    rows.push_back(Press("eject", keys::Function(number), kShift, {T::kEject, 0, number}));
  AddCueRows(rows);
  AddSyncRows(rows);
  AddMasterRows(rows);
  return rows;
}

}  // namespace

std::span<const DeckControl> DeckControls() {
  static const std::vector<DeckControl> rows = Rows();
  return rows;
}

const DeckControl* FindDeckControl(std::string_view name) {
  for (const DeckControl& row : DeckControls()) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

bool ControlValue(ControlArgument kind, std::string_view argument, double* value) {
  if (kind == ControlArgument::kNone) return false;
  if (kind == ControlArgument::kSide) {
    for (size_t side = 0; side < std::size(kSides); ++side) {
      if (argument != kSides[side]) continue;
      *value = static_cast<double>(side);
      return true;
    }
    return false;
  }
  const ArgumentSpec& spec = Spec(kind);
  double number = 0;
  const char* end = argument.data() + argument.size();
  const auto parsed = std::from_chars(argument.data(), end, number);
  if (parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(number)) return false;
  if (number < spec.low || number > spec.high) return false;
  if (spec.whole && number != std::floor(number)) return false;
  *value = spec.offset + number / spec.divisor;
  return true;
}

std::string ArgumentText(ControlArgument kind, double value) {
  if (kind == ControlArgument::kNone) return {};
  if (kind == ControlArgument::kSide) {
    const auto side = static_cast<size_t>(value);
    return side < std::size(kSides) ? std::string(kSides[side]) : std::string();
  }
  const ArgumentSpec& spec = Spec(kind);
  // Rounded to a millionth: 1.08 is 8 percent, not 8.000000000000007.
  const double number = std::round((value - spec.offset) * spec.divisor * 1e6) / 1e6;
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, number);
  return std::string(digits, result.ptr);
}

std::string_view ArgumentPlaceholder(ControlArgument kind) { return Spec(kind).placeholder; }

std::string_view ArgumentExpected(ControlArgument kind) { return Spec(kind).expected; }

}  // namespace axo
