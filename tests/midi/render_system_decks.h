// Decks over a bare render system, for the tests that run the MIDI thread without the windows'
// engine port. Any thread.
#pragma once

#include "engine/render_system.h"
#include "midi/deck_actions.h"

namespace axo {

class RenderSystemDecks : public midi::Decks {
 public:
  explicit RenderSystemDecks(RenderSystem& render) : render_(render) {}

  int CurrentDeck() override { return render_.current_track(); }
  void Run(TrackCommand command) override { render_.Run(command); }
  TrackSnapshot Snapshot(int deck) override {
    TrackSnapshot snapshot;
    render_.GetTrackSnapshot(deck, &snapshot);
    return snapshot;
  }
  TrackSnapshot Values(int deck) override {
    TrackSnapshot values;
    render_.GetTrackValues(deck, &values);
    return values;
  }
  MasterSnapshot Master() override { return render_.PeekMasterSnapshot(); }

 private:
  RenderSystem& render_;
};

}  // namespace axo
