#include "analysis/musical_key.h"

#include <gtest/gtest.h>

#include <string>

namespace axo::analysis {
namespace {

TEST(MusicalKey, NamesAndCamelotCodes) {
  struct Case {
    int tonic;
    bool minor;
    const char* name;
    const char* camelot;
  };
  const Case cases[] = {
      {0, false, "C major", "8B"},  {9, true, "A minor", "8A"},   {7, false, "G major", "9B"},
      {4, true, "E minor", "9A"},   {5, false, "F major", "7B"},  {2, true, "D minor", "7A"},
      {11, false, "B major", "1B"}, {8, true, "G# minor", "1A"},  {6, false, "F# major", "2B"},
      {1, true, "C# minor", "12A"}, {4, false, "E major", "12B"}, {10, false, "A# major", "6B"},
  };
  for (const Case& c : cases) {
    const MusicalKey key = KeyOf(c.tonic, c.minor);
    EXPECT_EQ(KeyName(key), c.name);
    EXPECT_EQ(CamelotCode(key), c.camelot) << c.name;
    EXPECT_EQ(KeyFromName(c.name), key);
  }
}

TEST(MusicalKey, EveryKeyHasItsOwnNameAndPlaceOnTheWheel) {
  std::vector<bool> places(kKeyCount, false);
  for (MusicalKey key = 0; key < kKeyCount; ++key) {
    EXPECT_EQ(KeyFromName(KeyName(key)), key);
    const int place = CamelotOrder(key);
    ASSERT_GE(place, 0);
    ASSERT_LT(place, kKeyCount);
    EXPECT_FALSE(places[place]) << KeyName(key);
    places[place] = true;
    // The wheel's order: 1A, 1B, 2A, 2B ...
    const std::string code(CamelotCode(key));
    EXPECT_EQ(place, (std::stoi(code) - 1) * 2 + (code.back() == 'B' ? 1 : 0)) << code;
  }
}

TEST(MusicalKey, TextsThatAreNoKey) {
  for (const char* text : {"", "H major", "a minor", "C", "C major ", "Cb major"})
    EXPECT_FALSE(KeyFromName(text)) << text;
  EXPECT_EQ(KeyName(-1), "");
  EXPECT_EQ(KeyName(kKeyCount), "");
  EXPECT_EQ(CamelotCode(kKeyCount), "");
  // No key sorts after every key.
  EXPECT_EQ(CamelotOrder(-1), kKeyCount);
}

}  // namespace
}  // namespace axo::analysis
