// One MIDI channel message as a controller sends it, and the hex text that names its bytes in
// mapping files, `axo-tool midi translate` and the learn window.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace axo::midi {

enum class MessageKind { kNoteOff, kNoteOn, kControlChange, kPitchBend };

struct Message {
  MessageKind kind = MessageKind::kNoteOn;
  int channel = 1;  // 1..16
  int number = 0;   // the note or controller; 0 for pitch bend
  int value = 0;    // velocity or controller value 0..127; pitch bend 0..16383 (8192 centre)
};

// The message of one complete MIDI event (ALSA and JACK hand over whole events with their status
// byte). Nothing for what AXO does not map: a data byte first (running status), SysEx, system and
// real-time messages, program change, aftertouch, and a wrong byte count. A note on of velocity 0
// is a note off, as keyboards send it.
std::optional<Message> ParseMessage(std::span<const uint8_t> bytes);

// "90 24 7f" → {0x90, 0x24, 0x7f}: pairs of hex digits apart from spaces; nothing for any other
// text or more than `max_bytes` bytes.
std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text, size_t max_bytes = 64);
// The bytes as lower-case hex pairs joined by single spaces.
std::string HexText(std::span<const uint8_t> bytes);

}  // namespace axo::midi
