// The 24 keys a track can be in, their names and their Camelot codes (the wheel DJs mix by).
#pragma once

#include <optional>
#include <string_view>

namespace axo::analysis {

// 0..11: C major .. B major, 12..23: C minor .. B minor, by semitones above C.
using MusicalKey = int;
constexpr int kKeyCount = 24;

constexpr MusicalKey KeyOf(int tonic_semitone, bool minor) {
  return (tonic_semitone % 12 + 12) % 12 + (minor ? 12 : 0);
}
constexpr bool IsMinor(MusicalKey key) { return key >= 12; }
constexpr int Tonic(MusicalKey key) { return key % 12; }

// "C major" .. "B minor", sharps for the black keys; "" for a key outside 0..23.
std::string_view KeyName(MusicalKey key);
// The key KeyName gives `name` for; none for any other text.
std::optional<MusicalKey> KeyFromName(std::string_view name);
// "8B" for C major, "8A" for A minor; "" outside 0..23.
std::string_view CamelotCode(MusicalKey key);
// The key's place on the wheel: 1A, 1B, 2A, 2B .. 12A, 12B count 0..23.
int CamelotOrder(MusicalKey key);

}  // namespace axo::analysis
