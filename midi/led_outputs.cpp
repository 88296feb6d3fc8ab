#include "midi/led_outputs.h"

#include <algorithm>

namespace axo::midi {

LedOutputs::LedOutputs(const Mapping* mapping)
    : mapping_(mapping), shown_(mapping != nullptr ? mapping->rules.size() : 0, Shown::kUnknown) {}

void LedOutputs::Update(int current_deck, const DeckStateQuery& query,
                        std::vector<std::vector<uint8_t>>* out) {
  for (size_t i = 0; i < shown_.size(); ++i) {
    const Rule& rule = mapping_->rules[i];
    if (!rule.has_led) continue;
    const int deck = rule.deck != 0 ? rule.deck : current_deck;
    const Shown now = deck != 0 && query(rule.led, deck) ? Shown::kOn : Shown::kOff;
    if (now == shown_[i]) continue;
    shown_[i] = now;
    const std::vector<uint8_t>& bytes = now == Shown::kOn ? rule.led.on : rule.led.off;
    if (!bytes.empty()) out->push_back(bytes);
  }
}

void LedOutputs::Resend() { std::fill(shown_.begin(), shown_.end(), Shown::kUnknown); }

}  // namespace axo::midi
