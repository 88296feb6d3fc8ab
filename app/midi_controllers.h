// The MIDI controllers while the engine runs: the mapping files, RtMidi's ports and the MIDI
// thread. Their commands reach the decks through `decks`, the door the keys' commands go through
// too; the MIDI thread may wait there for a render pass, never for the mixing callback.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "midi/controller_hub.h"
#include "midi/deck_actions.h"
#include "midi/learn_port.h"
#include "midi/rtmidi_backend.h"

namespace axo {

struct MidiSettings {
  std::vector<std::string> inputs;  // the midi_inputs patterns; none: no MIDI at all
  bool jack = false;                // JACK's ports beside the ALSA sequencer's
  std::string own_mappings;         // data folder + "controllers/", where learn writes
  std::string shipped_mappings;     // program folder + "controllers/", read after the own ones
};

class MidiControllers : public midi::LearnPort {
 public:
  // Reads the mapping files and starts the MIDI thread.
  MidiControllers(const MidiSettings& settings, midi::Decks& decks);
  ~MidiControllers() override;  // stops the thread before `decks` may go

  std::vector<midi::ReceivedMessage> Recent() override { return hub_.Recent(); }
  std::vector<std::string> Notes() override;
  bool Learn(const std::string& port, const midi::Rule& rule, std::string* written,
             std::string* message) override;
  midi::LibraryMotion& Library() override { return library_; }

 private:
  void AddNote(const std::string& note);
  static std::vector<midi::Mapping> ReadMappings(const MidiSettings& settings,
                                                 std::vector<std::string>* notes);
  static midi::HubSettings HubSettingsOf(const MidiSettings& settings,
                                         std::vector<midi::Mapping> mappings);

  const std::string own_mappings_;
  std::mutex notes_lock_;  // the MIDI thread adds, the window reads
  std::vector<std::string> notes_;
  std::vector<midi::Mapping> mappings_;  // the user-interface thread's copy, for learn
  midi::RtMidiBackend backend_;
  midi::LibraryMotion library_;
  midi::DeckActionSink sink_;
  midi::ControllerHub hub_;
};

}  // namespace axo
