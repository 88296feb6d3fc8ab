// A command's value written as a script's argument, and read back.
#include <gtest/gtest.h>

#include "controls/deck_controls.h"

namespace axo {
namespace {

TEST(ArgumentTextTest, EveryKeysValueReadsBackFromItsText) {
  for (const DeckControl& control : DeckControls()) {
    if (control.argument == ControlArgument::kNone) continue;
    const std::string text = ArgumentText(control.argument, control.command.value);
    SCOPED_TRACE(std::string(control.name) + " " + text);
    double value = -1234;
    ASSERT_TRUE(ControlValue(control.argument, text, &value));
    EXPECT_DOUBLE_EQ(value, control.command.value);
  }
}

TEST(ArgumentTextTest, WritesWhatAScriptWould) {
  struct Case {
    ControlArgument kind;
    double value;
    const char* text;
  };
  using A = ControlArgument;
  const Case cases[] = {
      {A::kNone, 3, ""},
      {A::kHotCue, 3, "3"},
      {A::kBeats, 0.5, "0.5"},
      {A::kPercent, 1.08, "8"},
      {A::kPercent, 0.925, "-7.5"},
      {A::kDecibels, -150, "-150"},
      {A::kMasterDecibels, 12, "12"},
      {A::kPosition, -1, "-1"},
      {A::kSide, 0, "none"},
      {A::kSide, 2, "B"},
      {A::kSide, 7, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ArgumentText(c.kind, c.value), c.text) << c.value;
}

}  // namespace
}  // namespace axo
