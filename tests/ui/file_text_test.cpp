#include "ui/file_text.h"

#include <gtest/gtest.h>

namespace axo::ui {
namespace {

TEST(FileTextTest, TextIsUtf8OrElseLatin1) {
  EXPECT_EQ(DecodeText("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
  EXPECT_EQ(DecodeText("caf\xe9"), QString::fromUtf8("caf\xc3\xa9"));  // not UTF-8: read as Latin-1
  EXPECT_TRUE(ReadFileText("/no/such/license.txt").isEmpty());
}

TEST(FileTextTest, LinesShowWithoutTheirCarriageReturns) {
  const FileLines lines("one\r\ntwo\n\nin\rside\nlast");
  EXPECT_EQ(lines.shown(),
            (QStringList{"one", "two", "", QString("in") + QChar(0x240D) + "side", "last"}));
  EXPECT_TRUE(FileLines("").shown().isEmpty());
}

TEST(FileTextTest, UntouchedLinesKeepTheirBytes) {
  // A CRLF line, a line that is not UTF-8, a UTF-8 line.
  const FileLines lines("{\r\n  \"a\": \"\xe9\",\n  \"b\": \"\xc3\xa9\"\n}\n");
  QStringList edited = lines.shown();
  edited.insert(1, "  // new \xc3\xa4");  // a new line, UTF-8
  edited.swapItemsAt(2, 3);               // two moved lines
  edited.append("{");                     // looks like the first line: gets its bytes
  const std::vector<std::string> bytes = lines.BytesOf(edited);
  const std::vector<std::string> expected = {
      "{\r", "  // new \xc3\xa4", "  \"b\": \"\xc3\xa9\"", "  \"a\": \"\xe9\",", "}", "{\r"};
  EXPECT_EQ(bytes, expected);
}

}  // namespace
}  // namespace axo::ui
