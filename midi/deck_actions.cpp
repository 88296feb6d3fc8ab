#include "midi/deck_actions.h"

#include "controls/deck_controls.h"

namespace axo::midi {
namespace {

constexpr std::string_view kLibraryLoad = "library-load";

}  // namespace

std::string ButtonCommandProblem(std::string_view name, std::string_view argument) {
  const DeckControl* control = FindDeckControl(name);
  if (control == nullptr && name != kLibraryLoad)
    return "no command is called \"" + std::string(name) + "\"";
  const ControlArgument kind = control != nullptr ? control->argument : ControlArgument::kNone;
  double value = 0;
  if (kind == ControlArgument::kNone) {
    if (argument.empty()) return {};
    return "\"" + std::string(name) + "\" takes no argument";
  }
  if (ControlValue(kind, argument, &value)) return {};
  return "\"" + std::string(name) +
         "\" needs an \"argument\": " + std::string(ArgumentExpected(kind));
}

bool IsButtonCommand(std::string_view name) { return ButtonCommandProblem(name, "").empty(); }

bool DeckStateOf(const TrackSnapshot& snapshot, const Led& led) {
  if (!snapshot.loaded) return false;
  switch (led.state) {
    case DeckState::kLoaded:
      return true;
    case DeckState::kPlaying:
      return snapshot.playing && !snapshot.paused && !snapshot.ended;
    case DeckState::kPaused:
      return snapshot.paused;
    case DeckState::kCueSet:
      return snapshot.cue_position > 0;
    case DeckState::kCueHeld:
      return snapshot.cue_held;
    case DeckState::kRepeat:
      return snapshot.repeat;
    case DeckState::kReverse:
      return snapshot.reverse;
    case DeckState::kHeadphones:
      return snapshot.headphones;
    case DeckState::kLooping:
      return snapshot.looping;
    case DeckState::kSynced:
      return snapshot.synced;
    case DeckState::kHotCueSet:
      return led.hot_cue >= 1 && led.hot_cue <= TrackSnapshot::kHotCues &&
             snapshot.hot_cue_seconds[led.hot_cue - 1] >= 0;
  }
  return false;
}

void DeckActionSink::Apply(const Action& action) {
  if (action.kind == ActionKind::kCommand && action.command == kLibraryLoad) return library_.Load();
  if (action.kind == ActionKind::kJog && !action.control->action)
    return library_.Scroll(static_cast<int>(action.value));
  switch (action.kind) {
    case ActionKind::kCommand: {
      const DeckControl* control = FindDeckControl(action.command);
      // Without a current deck only the master section's commands have something to act on.
      if (control == nullptr || (action.deck == 0 && !control->master)) return;
      double value = control->command.value;
      if (!action.argument.empty()) axo::ControlValue(control->argument, action.argument, &value);
      if (control->first) decks_.Run({control->first->action, control->first->value, action.deck});
      decks_.Run({control->command.action, value, action.deck});
      return;
    }
    case ActionKind::kControl:
      if (action.deck != 0 || action.control->master)
        decks_.Run({*action.control->action, action.value, action.deck});
      return;
    case ActionKind::kJog:
      if (action.deck != 0) Jog(action.deck, action.value);
      return;
    case ActionKind::kUnmapped:
    case ActionKind::kWaiting:
      return;
  }
}

void DeckActionSink::Jog(int deck, double seconds) {
  const TrackSnapshot snapshot = decks_.Values(deck);
  // A playing deck is nudged, as Shift+G and Shift+H do; a paused one moves.
  if (snapshot.playing && !snapshot.paused)
    return decks_.Run({TrackAction::kNudgeOnce, seconds < 0 ? -1.0 : 1.0, deck});
  decks_.Run({TrackAction::kSeekBy, seconds, deck});
}

bool DeckActionSink::State(const Led& led, int deck) {
  return DeckStateOf(decks_.Snapshot(deck), led);
}

double DeckActionSink::ControlValue(const ContinuousControl& control, int deck) {
  switch (control.action.value_or(TrackAction::kSeekBy)) {
    case TrackAction::kSetMasterGain:
      return decks_.Master().gain_db;
    case TrackAction::kSetCrossfader:
      return decks_.Master().crossfader;
    case TrackAction::kSetTempo:
      return decks_.Values(deck).tempo;
    case TrackAction::kSetPitch:
      return decks_.Values(deck).pitch;
    case TrackAction::kSetVolume:
      return decks_.Values(deck).volume_db;
    default:  // a relative control has no value to take over
      return 0;
  }
}

}  // namespace axo::midi
