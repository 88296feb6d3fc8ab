// The LED messages of one mapping: each rule with an LED sends its "on" bytes when its deck's state
// begins and its "off" bytes when it ends, so the controller shows what the decks do.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "midi/mapping.h"

namespace axo::midi {

// Whether the state `led` shows holds on `deck` (1..12) now.
using DeckStateQuery = std::function<bool(const Led& led, int deck)>;

class LedOutputs {
 public:
  // `mapping` (null: no LEDs) must outlive this.
  explicit LedOutputs(const Mapping* mapping);

  // Appends to `out` the message of every LED whose state differs from what it last sent (every
  // LED the first time, and after Resend). A current-deck rule follows `current_deck`; without a
  // current deck its LED is off.
  void Update(int current_deck, const DeckStateQuery& query,
              std::vector<std::vector<uint8_t>>* out);
  // The next Update sends every LED again (the port was opened anew).
  void Resend();

 private:
  enum class Shown : uint8_t { kUnknown, kOff, kOn };

  const Mapping* mapping_;
  std::vector<Shown> shown_;  // one per rule
};

}  // namespace axo::midi
