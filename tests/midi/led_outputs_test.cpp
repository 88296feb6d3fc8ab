#include "midi/led_outputs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "midi/midi_message.h"
#include "tests/midi/parsed_mapping.h"

namespace axo::midi {
namespace {

constexpr const char* kRules = R"({"port": "*", "rules": [
  {"note": 36, "command": "play", "led": {"state": "playing", "on": "90 24 7f", "off": "90 24 00"}},
  {"note": 37, "deck": 2, "command": "pause", "led": {"state": "paused", "on": "90 25 7f"}},
  {"note": 38, "command": "stop"}
]})";

class LedOutputsTest : public testing::Test {
 protected:
  // The hex texts Update sends.
  std::vector<std::string> Update(int current_deck) {
    std::vector<std::vector<uint8_t>> out;
    leds_.Update(
        current_deck,
        [this](const Led& led, int deck) {
          return states_.count({led.state, deck}) != 0;
        },
        &out);
    std::vector<std::string> texts;
    for (const auto& bytes : out) texts.push_back(HexText(bytes));
    return texts;
  }

  const Mapping mapping_ = ParsedMapping(kRules);
  LedOutputs leds_{&mapping_};
  std::set<std::pair<DeckState, int>> states_;
};

using Texts = std::vector<std::string>;

TEST_F(LedOutputsTest, SendsEachChangeOnceAndFollowsTheCurrentDeck) {
  EXPECT_EQ(Update(1), Texts({"90 24 00"}));  // first: every LED; deck 2's has no "off"
  EXPECT_EQ(Update(1), Texts());
  states_.insert({DeckState::kPlaying, 1});
  states_.insert({DeckState::kPaused, 2});
  EXPECT_EQ(Update(1), Texts({"90 24 7f", "90 25 7f"}));
  EXPECT_EQ(Update(1), Texts());
  EXPECT_EQ(Update(3), Texts({"90 24 00"}));  // deck 3 is not playing
  EXPECT_EQ(Update(0), Texts());              // no current deck: off, as it was
  EXPECT_EQ(Update(1), Texts({"90 24 7f"}));
  leds_.Resend();
  EXPECT_EQ(Update(1), Texts({"90 24 7f", "90 25 7f"}));
}

}  // namespace
}  // namespace axo::midi
