#include "midi/midi_message.h"

namespace axo::midi {
namespace {

constexpr uint8_t kStatusBit = 0x80;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool AllData(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) {
    if ((byte & kStatusBit) != 0) return false;
  }
  return true;
}

}  // namespace

std::optional<Message> ParseMessage(std::span<const uint8_t> bytes) {
  if (bytes.size() != 3 || (bytes[0] & kStatusBit) == 0 || !AllData(bytes.subspan(1))) return {};
  Message message;
  message.channel = (bytes[0] & 0x0f) + 1;
  message.number = bytes[1];
  message.value = bytes[2];
  switch (bytes[0] & 0xf0) {
    case 0x80:
      message.kind = MessageKind::kNoteOff;
      break;
    case 0x90:
      message.kind = message.value == 0 ? MessageKind::kNoteOff : MessageKind::kNoteOn;
      break;
    case 0xb0:
      message.kind = MessageKind::kControlChange;
      break;
    case 0xe0:
      message.kind = MessageKind::kPitchBend;
      message.number = 0;
      message.value = bytes[1] | (bytes[2] << 7);
      break;
    default:
      return {};
  }
  return message;
}

std::optional<std::vector<uint8_t>> ParseHexBytes(std::string_view text, size_t max_bytes) {
  std::vector<uint8_t> bytes;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    if (at + 1 >= text.size() || bytes.size() == max_bytes) return {};
    const int high = HexDigit(text[at]);
    const int low = HexDigit(text[at + 1]);
    if (high < 0 || low < 0) return {};
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
    at += 2;
  }
  return bytes;
}

std::string HexText(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
  return text;
}

}  // namespace axo::midi
