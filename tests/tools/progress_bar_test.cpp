#include "tools/progress_bar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace axo::tool {
namespace {

std::string Contents(FILE* file) {
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

TEST(ProgressBarTest, RendersTheFraction) {
  EXPECT_EQ(ProgressBar::Render(0.0, 4), "[    ] 0%");
  EXPECT_EQ(ProgressBar::Render(0.5, 4), "[##  ] 50%");
  EXPECT_EQ(ProgressBar::Render(1.0, 4), "[####] 100%");
  EXPECT_EQ(ProgressBar::Render(7.0, 4), "[####] 100%");
  EXPECT_EQ(ProgressBar::Render(-1.0, 4), "[    ] 0%");
}

TEST(ProgressBarTest, DrawsTheMeanAndTheFilesDoneAndClearsItself) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    ProgressBar bar(2, file, true);
    bar.Report(0, 1.0);  // the first report always draws
  }
  const std::string text = Contents(file);
  EXPECT_NE(text.find("] 50% 1/2 files"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 4), "\r\x1b[K");
  std::fclose(file);
}

TEST(ProgressBarTest, DisabledDrawsNothing) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  {
    ProgressBar bar(1, file, false);
    bar.Report(0, 0.5);
  }
  EXPECT_EQ(Contents(file), "");
  std::fclose(file);
}

}  // namespace
}  // namespace axo::tool
