#include "ui/credits_roll.h"

#include <gtest/gtest.h>

#include "ui/credits.h"

namespace axo::ui {
namespace {

// Two lines, a gap, one line, the last gap, then the two closing lines.
CreditsRoll SmallRoll() {
  return CreditsRoll({{"A", {}}, {"B", {}}, {}, {"C", {}}, {}, {"D", {}}, {"E", {}}});
}

TEST(CreditsRollTest, EntriesAdvanceByTheirKind) {
  const CreditsRoll roll = SmallRoll();
  // 16 + 16 + gap 32 + 16 + last gap 150 + 32 + 32
  EXPECT_EQ(roll.total_advance(), 294);
  EXPECT_EQ(roll.end_offset(), 388 + 294 - 105);
  const std::vector<CreditsRoll::Line> lines = roll.VisibleLines();
  // At offset 0 the first line stands at 178 + 16; C at 258 is below the image.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].entry, 0u);
  EXPECT_EQ(lines[0].top, 194);
  EXPECT_EQ(lines[1].top, 210);
}

TEST(CreditsRollTest, OnlyLinesBetweenMinus16And210AreDrawn) {
  CreditsRoll roll = SmallRoll();
  for (int i = 0; i < 210; ++i) roll.Advance();  // offset 210: A at -16, D at 210 + ... below
  ASSERT_EQ(roll.offset(), 210);
  const std::vector<CreditsRoll::Line> lines = roll.VisibleLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().entry, 0u);
  EXPECT_EQ(lines.front().top, -16);
  for (const CreditsRoll::Line& line : lines) {
    EXPECT_GE(line.top, -16);
    EXPECT_LE(line.top, 210);
  }
  roll.Advance();
  EXPECT_NE(roll.VisibleLines().front().entry, 0u);  // A has left at -17
}

TEST(CreditsRollTest, PastTheEndTheTextFadesAndTheRollRestartsBelow) {
  CreditsRoll roll = SmallRoll();
  while (roll.offset() <= roll.end_offset()) roll.Advance();
  EXPECT_EQ(roll.offset(), roll.end_offset() + 1);
  EXPECT_TRUE(roll.VisibleLines().empty());  // everything has risen out
  std::vector<int> opacities;
  while (roll.opacity() != 255 || opacities.empty()) {
    roll.Advance();
    opacities.push_back(roll.opacity());
    ASSERT_LT(opacities.size(), 100u);
  }
  // 255 down to 220 by one, then by twenty until it drops below one: 35 + 11 frames, about two
  // seconds.
  EXPECT_EQ(opacities[0], 254);
  EXPECT_EQ(opacities[34], 220);
  EXPECT_EQ(opacities[35], 200);
  EXPECT_EQ(opacities[44], 20);
  EXPECT_EQ(opacities.size(), 46u);
  EXPECT_EQ(roll.offset(), -32);
  roll.Advance();
  EXPECT_EQ(roll.offset(), -31);
  EXPECT_EQ(roll.opacity(), 255);
}

TEST(CreditsRollTest, AxoCreditsNameTheLinkedComponentsAndEndOnTheClosingLines) {
  const std::vector<CreditsEntry> credits = AxoCredits();
  auto has = [&](const std::string& text) {
    for (const CreditsEntry& entry : credits)
      if (entry.text == text) return true;
    return false;
  };
  for (const char* heading : {"Qt:", "cJSON:", "libFLAC:", "libmpg123:", "libpng:", "zlib:",
                              "PortAudio:", "SQLite:", "SoundTouch:", "libsoxr:"})
    EXPECT_TRUE(has(heading)) << heading;
  EXPECT_TRUE(has("Version: 1.05 (x64)"));
  ASSERT_GE(credits.size(), 3u);
  EXPECT_TRUE(
      credits[credits.size() - 3].text.empty());  // the last gap comes before the final two lines
  EXPECT_EQ(credits.front().text, "AXO");
  EXPECT_FALSE(credits.front().alternative.empty());
}

}  // namespace
}  // namespace axo::ui
