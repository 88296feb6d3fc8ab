#include "midi/midi_message.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace axo::midi {
namespace {

struct MessageCase {
  const char* hex;
  std::optional<Message> expected;
};

TEST(MidiMessageTest, ParsesChannelMessagesAndIgnoresTheRest) {
  using K = MessageKind;
  const MessageCase cases[] = {
      {"90 24 7f", Message{K::kNoteOn, 1, 0x24, 127}},
      {"9f 00 01", Message{K::kNoteOn, 16, 0, 1}},
      {"90 24 00", Message{K::kNoteOff, 1, 0x24, 0}},  // velocity 0 is a release
      {"83 3c 40", Message{K::kNoteOff, 4, 0x3c, 64}},
      {"b0 07 40", Message{K::kControlChange, 1, 7, 64}},
      {"e0 00 40", Message{K::kPitchBend, 1, 0, 8192}},
      {"e5 7f 7f", Message{K::kPitchBend, 6, 0, 16383}},
      {"24 7f", std::nullopt},              // running status: no status byte
      {"f0 7e 7f 06 01 f7", std::nullopt},  // SysEx
      {"f8", std::nullopt},                 // clock
      {"fe", std::nullopt},                 // active sensing
      {"c0 05", std::nullopt},              // program change
      {"a0 24 10", std::nullopt},           // aftertouch
      {"90 24", std::nullopt},              // cut short
      {"90 24 7f 24", std::nullopt},        // running status after a note
      {"90 a4 7f", std::nullopt},           // a status byte where data belongs
      {"", std::nullopt},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.hex);
    const auto bytes = ParseHexBytes(c.hex);
    ASSERT_TRUE(bytes);
    const std::optional<Message> message = ParseMessage(*bytes);
    ASSERT_EQ(message.has_value(), c.expected.has_value());
    if (!message) continue;
    EXPECT_EQ(message->kind, c.expected->kind);
    EXPECT_EQ(message->channel, c.expected->channel);
    EXPECT_EQ(message->number, c.expected->number);
    EXPECT_EQ(message->value, c.expected->value);
  }
}

TEST(MidiMessageTest, HexTextReadsBackAndRefusesWhatIsNotBytes) {
  const auto bytes = ParseHexBytes(" 90 24  7F ");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(HexText(*bytes), "90 24 7f");
  for (const char* bad : {"9", "90 2", "9g", "90,24", "0x90", "90\t24"}) {
    EXPECT_FALSE(ParseHexBytes(bad)) << bad;
  }
  EXPECT_TRUE(ParseHexBytes("00 00", 2));
  EXPECT_FALSE(ParseHexBytes("00 00 00", 2));
}

}  // namespace
}  // namespace axo::midi
