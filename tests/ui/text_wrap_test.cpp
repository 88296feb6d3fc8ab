#include "ui/text_wrap.h"

#include <gtest/gtest.h>

#include <QFont>

namespace axo::ui {
namespace {

// Widths are measured in the test's own font, so the cases hold for any font the machine has.
TEST(TextWrapTest, WordsFillLinesOfTheGivenWidths) {
  QFont font(QStringLiteral("Monospace"));
  font.setPixelSize(14);
  const QFontMetrics metrics(font);
  const auto width_of = [&](const char* text) { return metrics.horizontalAdvance(text); };
  struct Case {
    const char* name;
    QString text;
    int first_width;
    int width;
    int max_lines;
    QStringList want;
  };
  const Case cases[] = {
      {"fits", "Not saved", width_of("Not saved"), 500, 4, {"Not saved"}},
      {"white space is one space", " Not \n saved ", width_of("Not saved"), 500, 4, {"Not saved"}},
      {"breaks between words",
       "Not saved (Permission denied)",
       width_of("Not saved (Permission"),
       width_of("denied)"),
       4,
       {"Not saved (Permission", "denied)"}},
      {"a narrow first line",
       "Not saved",
       width_of("No"),
       width_of("Not saved"),
       4,
       {"", "Not saved"}},
      {"a word wider than a line",
       "abcdefgh",
       width_of("abcd"),
       width_of("abcd"),
       4,
       {"abcd", "efgh"}},
      {"too many lines",
       "one two three four",
       width_of("three"),
       width_of("three"),
       3,
       {"one", "two", metrics.elidedText("three four", Qt::ElideRight, width_of("three"))}},
      {"nothing", "  ", 100, 100, 4, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapText(metrics, c.text, c.first_width, c.width, c.max_lines), c.want) << c.name;
  }
}

}  // namespace
}  // namespace axo::ui
