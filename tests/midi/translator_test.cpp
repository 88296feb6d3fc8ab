#include "midi/translator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "tests/midi/parsed_mapping.h"

namespace axo::midi {
namespace {

constexpr const char* kRules = R"({"port": "*", "rules": [
  {"note": 36, "channel": 1, "command": "play"},
  {"note": 38, "deck": 3, "command": "cue-down", "release": "cue-up"},
  {"cc": 20, "channel": 1, "command": "stop"},
  {"cc": 7, "lsb": 39, "channel": 2, "control": "volume"},
  {"pitch_bend": true, "channel": 1, "control": "tempo", "range": 8},
  {"cc": 16, "control": "jog", "encoding": "twos-complement", "seconds": 0.5},
  {"cc": 17, "control": "jog", "encoding": "offset", "seconds": 0.5},
  {"cc": 8, "deck": 2, "control": "volume", "takeover": true},
  {"cc": 9, "control": "pitch", "range": 50, "takeover": true},
  {"cc": 18, "control": "library-scroll", "encoding": "offset", "seconds": 0.5},
  {"cc": 14, "control": "master-gain"},
  {"cc": 15, "lsb": 47, "control": "crossfader"},
  {"pitch_bend": true, "channel": 3, "control": "crossfader"},
  {"cc": 21, "control": "master-gain", "takeover": true},
  {"cc": 22, "control": "crossfader", "takeover": true}
]})";

// Decks whose values a test sets; every other value is the control's rest value.
class FakeDeckValues : public DeckValues {
 public:
  double ControlValue(const ContinuousControl& control, int deck) override {
    const auto found = values.find({std::string(control.name), deck});
    if (found != values.end()) return found->second;
    return control.rest;
  }
  std::map<std::pair<std::string, int>, double> values;
};

class TranslatorTest : public testing::Test {
 protected:
  Action Send(const char* hex, int current_deck = 1) {
    const auto message = ParseMessage(*ParseHexBytes(hex));
    EXPECT_TRUE(message) << hex;
    return translator_.Translate(*message, current_deck, values_);
  }

  const Mapping mapping_ = ParsedMapping(kRules);
  Translator translator_{&mapping_};
  FakeDeckValues values_;
};

struct CommandCase {
  const char* hex;
  int current_deck;
  ActionKind kind;
  int deck;
  const char* command;
};

TEST_F(TranslatorTest, NotesAndButtonsGiveTheirCommandsOnTheirDeck) {
  using A = ActionKind;
  const CommandCase cases[] = {
      {"90 24 7f", 1, A::kCommand, 1, "play"},
      {"90 24 7f", 5, A::kCommand, 5, "play"},  // the current deck
      {"90 24 7f", 0, A::kCommand, 0, "play"},  // none current: the player does nothing
      {"91 24 7f", 1, A::kUnmapped, 0, ""},     // another channel
      {"80 24 00", 1, A::kUnmapped, 1, ""},     // the release of a rule without one
      {"90 25 7f", 1, A::kUnmapped, 0, ""},     // another note
      {"90 26 40", 1, A::kCommand, 3, "cue-down"},
      {"9a 26 40", 1, A::kCommand, 3, "cue-down"},  // any channel
      {"80 26 40", 1, A::kCommand, 3, "cue-up"},
      {"90 26 00", 1, A::kCommand, 3, "cue-up"},  // velocity 0 releases
      {"b0 14 7f", 2, A::kCommand, 2, "stop"},
      {"b0 14 40", 2, A::kCommand, 2, "stop"},
      {"b0 14 3f", 2, A::kUnmapped, 2, ""},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.hex + std::string(" deck ") + std::to_string(c.current_deck));
    const Action action = Send(c.hex, c.current_deck);
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.deck, c.deck);
    EXPECT_EQ(action.command, c.command);
  }
}

struct ControlCase {
  const char* hex;
  ActionKind kind;
  const char* control;
  double value;
};

TEST_F(TranslatorTest, ControlsGiveTheirValuesAndJogsTheirTicks) {
  using A = ActionKind;
  const ControlCase cases[] = {
      // 14-bit volume: an MSB alone sets the LSB back to 0, the LSB refines it
      {"b1 07 7f", A::kControl, "volume", 40 * std::log10(0.5 + 0.5 * (16256 - 8192) / 8191.0)},
      {"b1 27 7f", A::kControl, "volume", 0.0},
      {"b1 07 40", A::kControl, "volume", 40 * std::log10(0.5)},
      {"b1 27 01", A::kControl, "volume", 40 * std::log10(0.5 + 0.5 / 8191)},
      {"b1 07 00", A::kControl, "volume", -150.0},
      {"b0 07 40", A::kUnmapped, "", 0},  // the rule is for channel 2
      // pitch bend: the centre is exactly 1, the ends ±8 %
      {"e0 00 40", A::kControl, "tempo", 1.0},
      {"e0 7f 7f", A::kControl, "tempo", 1.08},
      {"e0 00 00", A::kControl, "tempo", 0.92},
      {"e1 00 00", A::kUnmapped, "", 0},
      // the two jog encodings, half a second a tick
      {"b0 10 01", A::kJog, "jog", 0.5},
      {"b0 10 3f", A::kJog, "jog", 31.5},
      {"b0 10 7f", A::kJog, "jog", -0.5},
      {"b0 10 41", A::kJog, "jog", -31.5},
      {"b0 10 00", A::kUnmapped, "jog", 0},
      {"b0 11 41", A::kJog, "jog", 0.5},
      {"b0 11 3f", A::kJog, "jog", -0.5},
      {"b0 11 7f", A::kJog, "jog", 31.5},
      {"b0 11 00", A::kJog, "jog", -32},
      {"b0 11 40", A::kUnmapped, "jog", 0},
      // the library's scroll counts rows, whatever a tick's seconds
      {"b0 12 43", A::kJog, "library-scroll", 3},
      {"b0 12 3e", A::kJog, "library-scroll", -2},
      // master gain: the master section's range, its centre detent 0 dB
      {"b0 0e 00", A::kControl, "master-gain", kMinMasterGainDb},
      {"b0 0e 20", A::kControl, "master-gain", kMinMasterGainDb / 2},
      {"b0 0e 40", A::kControl, "master-gain", 0.0},
      {"b0 0e 60", A::kControl, "master-gain", kMaxMasterGainDb * 32 / 63},
      {"b0 0e 7f", A::kControl, "master-gain", kMaxMasterGainDb},
      // the crossfader, 14-bit: straight from A to B, the centre exactly the middle
      {"b0 0f 00", A::kControl, "crossfader", -1.0},
      {"b0 0f 40", A::kControl, "crossfader", 0.0},
      {"b0 2f 40", A::kControl, "crossfader", 64 / 8191.0},
      {"b0 0f 7f", A::kControl, "crossfader", 8064 / 8191.0},
      {"b0 2f 7f", A::kControl, "crossfader", 1.0},
      // and by pitch bend
      {"e2 00 00", A::kControl, "crossfader", -1.0},
      {"e2 00 20", A::kControl, "crossfader", -0.5},
      {"e2 00 40", A::kControl, "crossfader", 0.0},
      {"e2 7f 7f", A::kControl, "crossfader", 1.0},
  };
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.hex);
    const Action action = Send(c.hex);
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.control != nullptr ? action.control->name : "", c.control);
    EXPECT_NEAR(action.value, c.value, 1e-9);
  }
}

TEST_F(TranslatorTest, AnLsbAfterAnotherMsbRefinesTheNewOne) {
  Send("b1 07 10");
  Send("b1 27 7f");
  const Action action = Send("b1 07 11");
  EXPECT_NEAR(action.value, 40 * std::log10(0.5 * (0x11 << 7) / 8192), 1e-9);
}

struct TakeoverStep {
  const char* hex;
  double deck_value;  // volume of deck 2 before the message; NAN: what the fader last set
  ActionKind kind;
};

TEST_F(TranslatorTest, SoftTakeoverWaitsUntilTheFaderPassesTheDecksValue) {
  using A = ActionKind;
  const double kMinus12 = 40 * std::log10(0.5);
  const TakeoverStep steps[] = {
      {"b0 08 00", kMinus12, A::kWaiting},  // fader at the bottom, deck at -12 dB (half way)
      {"b0 08 20", kMinus12, A::kWaiting}, {"b0 08 50", kMinus12, A::kControl},  // passed it
      {"b0 08 10", NAN, A::kControl},   // follows from then on
      {"b0 08 12", -6.0, A::kWaiting},  // a key moved the volume: pick it up again
      {"b0 08 7f", -6.0, A::kControl},  // from below to the top passes -6 dB
      {"b0 08 7e", NAN, A::kControl},
  };
  double last_set = 0;
  for (const TakeoverStep& step : steps) {
    SCOPED_TRACE(step.hex);
    values_.values[{"volume", 2}] = std::isnan(step.deck_value) ? last_set : step.deck_value;
    const Action action = Send(step.hex);
    EXPECT_EQ(action.kind, step.kind);
    EXPECT_EQ(action.deck, 2);
    if (action.kind == A::kControl) last_set = action.value;
  }
}

TEST_F(TranslatorTest, SoftTakeoverPicksUpAFaderThatStartsAtTheValue) {
  // pitch ±50 %: 1.0 is the centre, CC 64
  EXPECT_EQ(Send("b0 09 41").kind, ActionKind::kControl);
  values_.values[{"pitch", 1}] = Send("b0 09 60").value;
  // another current deck at its own value: the fader waits for it
  values_.values[{"pitch", 4}] = 0.75;
  EXPECT_EQ(Send("b0 09 61", 4).kind, ActionKind::kWaiting);
  EXPECT_EQ(Send("b0 09 21", 4).kind, ActionKind::kControl);
}

TEST_F(TranslatorTest, TheMasterSectionsControlsActOnNoDeck) {
  for (const char* hex : {"b0 0e 40", "b0 0f 40", "e2 00 40"}) {
    SCOPED_TRACE(hex);
    for (int current_deck : {0, 1, 7}) EXPECT_EQ(Send(hex, current_deck).deck, 0);
  }
}

struct MasterTakeoverStep {
  const char* hex;
  const char* control;
  double master_value;  // before the message; NAN: what the fader last set
  ActionKind kind;
};

TEST_F(TranslatorTest, SoftTakeoverWaitsUntilTheFaderPassesTheMastersValue) {
  using A = ActionKind;
  const MasterTakeoverStep steps[] = {
      // the gain at 0 dB, the centre: a knob turned down waits
      {"b0 15 00", "master-gain", 0.0, A::kWaiting},
      {"b0 15 30", "master-gain", 0.0, A::kWaiting},
      {"b0 15 50", "master-gain", 0.0, A::kControl},   // passed the centre
      {"b0 15 7f", "master-gain", NAN, A::kControl},   // follows to the top
      {"b0 15 7e", "master-gain", -6.0, A::kWaiting},  // a key stepped the gain down
      {"b0 15 30", "master-gain", -6.0, A::kControl},  // back down past -6 dB
      // the crossfader all to A by a key, the fader in the middle
      {"b0 16 40", "crossfader", -1.0, A::kWaiting},
      {"b0 16 7f", "crossfader", -1.0, A::kWaiting},
      {"b0 16 01", "crossfader", -1.0, A::kControl},  // within reach of the end
      {"b0 16 40", "crossfader", NAN, A::kControl},
  };
  std::map<std::string, double> last_set;
  for (const MasterTakeoverStep& step : steps) {
    SCOPED_TRACE(step.hex);
    values_.values[{step.control, 0}] =
        std::isnan(step.master_value) ? last_set[step.control] : step.master_value;
    const Action action = Send(step.hex, 3);
    EXPECT_EQ(action.kind, step.kind);
    if (action.kind == A::kControl) last_set[step.control] = action.value;
  }
  EXPECT_DOUBLE_EQ(last_set["crossfader"], 0.0);
}

TEST(TranslatorWithoutMappingTest, MapsNothing) {
  Translator translator(nullptr);
  FakeDeckValues values;
  EXPECT_EQ(translator.Translate({MessageKind::kNoteOn, 1, 36, 127}, 1, values).kind,
            ActionKind::kUnmapped);
}

}  // namespace
}  // namespace axo::midi
