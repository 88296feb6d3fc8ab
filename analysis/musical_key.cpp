#include "analysis/musical_key.h"

namespace axo::analysis {
namespace {

constexpr std::string_view kNames[kKeyCount] = {
    "C major",  "C# major", "D major",  "D# major", "E major",  "F major",  "F# major", "G major",
    "G# major", "A major",  "A# major", "B major",  "C minor",  "C# minor", "D minor",  "D# minor",
    "E minor",  "F minor",  "F# minor", "G minor",  "G# minor", "A minor",  "A# minor", "B minor"};

constexpr std::string_view kCamelotCodes[kKeyCount] = {
    "8B", "3B",  "10B", "5B", "12B", "7B", "2B",  "9B", "4B", "11B", "6B", "1B",
    "5A", "12A", "7A",  "2A", "9A",  "4A", "11A", "6A", "1A", "8A",  "3A", "10A"};

bool Valid(MusicalKey key) { return key >= 0 && key < kKeyCount; }

// 1..12: a fifth up is one step round the wheel, C major and A minor share 8.
constexpr int CamelotNumber(MusicalKey key) {
  const int major_tonic = IsMinor(key) ? (Tonic(key) + 3) % 12 : Tonic(key);
  return (major_tonic * 7 + 7) % 12 + 1;
}

constexpr bool CodesMatchTheWheel() {
  for (MusicalKey key = 0; key < kKeyCount; ++key) {
    const std::string_view code = kCamelotCodes[key];
    int number = 0;
    for (char c : code.substr(0, code.size() - 1)) number = number * 10 + (c - '0');
    if (number != CamelotNumber(key) || (code.back() == 'A') != IsMinor(key)) return false;
  }
  return true;
}
static_assert(CodesMatchTheWheel());

}  // namespace

std::string_view KeyName(MusicalKey key) { return Valid(key) ? kNames[key] : std::string_view(); }

std::optional<MusicalKey> KeyFromName(std::string_view name) {
  for (MusicalKey key = 0; key < kKeyCount; ++key) {
    if (kNames[key] == name) return key;
  }
  return std::nullopt;
}

std::string_view CamelotCode(MusicalKey key) {
  return Valid(key) ? kCamelotCodes[key] : std::string_view();
}

int CamelotOrder(MusicalKey key) {
  return Valid(key) ? (CamelotNumber(key) - 1) * 2 + (IsMinor(key) ? 0 : 1) : kKeyCount;
}

}  // namespace axo::analysis
