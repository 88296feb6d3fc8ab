#include "ui/count_texts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace axo::ui {
namespace {

TEST(CountTextsTest, NumbersAreGroupedByThousands) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},          {7, "7"},
      {999, "999"},      {1000, "1,000"},
      {5780, "5,780"},   {1234567, "1,234,567"},
      {-1000, "-1,000"}, {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"}};
  for (const auto& [number, text] : cases) EXPECT_EQ(GroupedNumber(number), text) << number;
}

TEST(CountTextsTest, TheLimitNoteAndTheScanCounts) {
  EXPECT_EQ(LimitNoteText(300, 5780), "300 of 5,780 \u2014 refine the search");
  EXPECT_EQ(LimitNoteText(300, 300), "") << "all shown";
  EXPECT_EQ(LimitNoteText(300, -1), "") << "the count failed";
  EXPECT_EQ(CountingLimitNoteText(1500), "1,500 of \u2026 \u2014 refine the search");
  EXPECT_EQ(ScanCountText(1234, 56), "1,234 files read, 56 folders walked");
  EXPECT_EQ(ScanCountText(1, 1), "1 file read, 1 folder walked");
  EXPECT_EQ(ScanCountText(0, 0), "0 files read, 0 folders walked");
}

}  // namespace
}  // namespace axo::ui
