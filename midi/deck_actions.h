// The player's side of the MIDI thread: each action becomes the TrackCommands its key would send,
// through the same door the keys use, on the deck the rule names or the current one.
#pragma once

#include <string_view>

#include "engine/master_snapshot.h"
#include "engine/track_command.h"
#include "engine/track_snapshot.h"
#include "midi/controller_hub.h"
#include "midi/library_motion.h"

namespace axo::midi {

// The door to the decks; any thread may use it.
class Decks {
 public:
  virtual ~Decks() = default;
  virtual int CurrentDeck() = 0;
  virtual void Run(TrackCommand command) = 0;
  virtual TrackSnapshot Snapshot(int deck) = 0;
  // Snapshot's single values alone (loaded, playing, paused, volume_db, pitch, tempo), which a
  // fader's every message reads: without waiting for the engine's render pass.
  virtual TrackSnapshot Values(int deck) = 0;
  // The master section's settings; its meters are left for the windows to take.
  virtual MasterSnapshot Master() = 0;
};

// What keeps a button from sending the command `name` with `argument` (mapping_file.h's
// CommandCheck): "" for a row of the deck controls given the argument it takes, if any (a hot
// cue's number, a loop's beats), or "library-load", which loads the library's selection into
// the current deck.
std::string ButtonCommandProblem(std::string_view name, std::string_view argument);
// Whether a button may send `name` with no argument.
bool IsButtonCommand(std::string_view name);

bool DeckStateOf(const TrackSnapshot& snapshot, const Led& led);

class DeckActionSink : public ActionSink {
 public:
  // `library` takes the library's scroll and loads.
  DeckActionSink(Decks& decks, LibraryMotion& library) : decks_(decks), library_(library) {}

  int CurrentDeck() override { return decks_.CurrentDeck(); }
  void Apply(const Action& action) override;
  bool State(const Led& led, int deck) override;
  double ControlValue(const ContinuousControl& control, int deck) override;

 private:
  void Jog(int deck, double seconds);

  Decks& decks_;
  LibraryMotion& library_;
};

}  // namespace axo::midi
