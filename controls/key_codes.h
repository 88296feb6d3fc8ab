// Keys as plain ints, with the values Qt gives them (ui/key_bindings.cpp checks each against
// Qt::Key), so that the key table and its names can live where Qt is not: in axo-tool too.
#pragma once

namespace axo {

namespace keys {

inline constexpr int kEscape = 0x01000000;
inline constexpr int kReturn = 0x01000004;
inline constexpr int kSpace = 0x20;
inline constexpr int kSlash = 0x2f;
inline constexpr int kComma = 0x2c;
inline constexpr int kPeriod = 0x2e;
inline constexpr int kBackspace = 0x01000003;
inline constexpr int kF1 = 0x01000030;
inline constexpr int kF12 = 0x0100003b;
inline constexpr int kDigit0 = 0x30;
inline constexpr int kDigit9 = 0x39;
inline constexpr int kA = 0x41;
inline constexpr int kZ = 0x5a;

// F1 .. F12 for 1 .. 12.
constexpr int Function(int number) { return kF1 + number - 1; }
// '0' .. '9' of the main keyboard.
constexpr int Digit(int digit) { return kDigit0 + digit; }
// 'A' .. 'Z'.
constexpr int Letter(char letter) { return kA + (letter - 'A'); }

}  // namespace keys

// The modifiers a binding asks for, matched exactly.
enum KeyModifier : int { kNoModifier = 0, kCtrl = 1, kShift = 2, kAlt = 4 };

}  // namespace axo
