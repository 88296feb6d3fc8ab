#include "library/column_table.h"

#include <gtest/gtest.h>

#include <cmath>

#include "library/column_names.h"
#include "tests/library/library_fixtures.h"

namespace axo::library {
namespace {

using testing::ListColumnLabelled;

TEST(ColumnTableTest, CellTexts) {
  LibraryRow row = testing::SampleRow();
  // As a query joins them from the analysis store.
  row.value(*RowValueOf(ListColumnLabelled("BPM"))) = 123.7;
  row.value(*RowValueOf(ListColumnLabelled("Key"))) = std::string("A minor 8A");
  const std::pair<const char*, const char*> cells[] = {
      {"Type", "FLAC"},
      {"#", "8"},
      {"Title", "Title"},
      {"Artist", "Artist"},
      {"Album", "Album"},
      {"Length", "1:15"},
      {"Genre", "Genre"},
      {"Sample rate", "44100 Hz"},
      {"File name", "a.flac"},
      {"File path", "/m/a.flac"},
      {"File extension", ".flac"},
      {"File size", "5.00 MB"},
      {"Comment", "Comment"},
      {"BPM", "123.7"},
      {"Key", "A minor 8A"},
  };
  for (const auto& [label, text] : cells)
    EXPECT_EQ(CellText(row, ListColumnLabelled(label), 7), text) << label;
  // A file the analysis does not know (or found no beat in) shows nothing there.
  const LibraryRow unknown;
  EXPECT_EQ(CellText(unknown, ListColumnLabelled("BPM"), 0), "");
  EXPECT_EQ(CellText(unknown, ListColumnLabelled("Key"), 0), "");
}

TEST(ColumnTableTest, NumberTexts) {
  const std::pair<double, const char*> lengths[] = {{0, "0:00"},
                                                    {-3, "0:00"},
                                                    {59.99, "0:59"},
                                                    {75.9, "1:15"},
                                                    {3600, "60:00"},
                                                    {NAN, "0:00"},
                                                    {1e300, "16666666666666:40"}};
  for (const auto& [seconds, text] : lengths) EXPECT_EQ(LengthText(seconds), text) << seconds;
  // Divided as a double: 5.5 MB is not cut to 5.
  EXPECT_EQ(FileSizeText(5767168), "5.50 MB");
  EXPECT_EQ(FileSizeText(0), "0.00 MB");
  EXPECT_EQ(SampleRateText(48000.4), "48000 Hz");
}

TEST(ColumnTableTest, StoredOrderIsUsedOnlyWhenItIsAPermutation) {
  const std::array<int, kListColumnCount> natural = {0, 1, 2,  3,  4,  5,  6, 7,
                                                     8, 9, 10, 11, 12, 13, 14};
  const std::array<int, kListColumnCount> moved = {2, 0, 1, 3,  4,  13, 5, 6,
                                                   7, 8, 9, 10, 11, 12, 14};
  EXPECT_EQ(ColumnOrderFromStored(moved), moved);
  EXPECT_EQ(ColumnOrderFromStored(natural), natural);
  // Nothing stored, or a broken order: BPM and Key after Length.
  const std::array<int, kListColumnCount> defaults = {0, 1, 2, 3, 4,  5,  13, 14,
                                                      6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(DefaultColumnOrder(), defaults);
  const std::array<std::array<int, kListColumnCount>, 5> broken = {{
      {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},            // a column twice
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15},            // beyond the last
      {-2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},           // negative
      {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},  // none stored
      {0, 1, 2, -1, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, -1},           // a gap
  }};
  for (const auto& stored : broken) EXPECT_EQ(ColumnOrderFromStored(stored), defaults);
  EXPECT_EQ(ColumnWidthFromStored(-5), 0);
  EXPECT_EQ(ColumnWidthFromStored(120), 120);
}

TEST(ColumnTableTest, AnOrderOfTheThirteenColumnsBeforeBpmAndKeyKeepsThemAfterIt) {
  // axo.ini of a version without the analysis: its thirteen positions, none for the new columns.
  const std::array<int, kListColumnCount> old = {12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1, -1};
  const std::array<int, kListColumnCount> kept = {12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14};
  EXPECT_EQ(ColumnOrderFromStored(old), kept);
}

TEST(ColumnTableTest, CommandsFindTheirColumns) {
  EXPECT_EQ(ColumnOfCommand(40049), ListColumnNamed("file_path"));
  EXPECT_EQ(ColumnOfCommand(40037), ListColumnLabelled("#"));
  EXPECT_EQ(ColumnOfCommand(40043), std::nullopt);
  EXPECT_EQ(ColumnOfSortCommand(40117), ListColumnNamed("type"));
  EXPECT_EQ(ColumnOfSortCommand(40128), ListColumnNamed("comment"));
  EXPECT_EQ(ColumnOfSortCommand(40136), ListColumnLabelled("BPM"));
  EXPECT_EQ(ColumnOfSortCommand(40137), ListColumnLabelled("Key"));
  EXPECT_EQ(ColumnOfSortCommand(0), std::nullopt);
  EXPECT_EQ(ColumnOfSortName("file_size"), ListColumnNamed("file_size"));
  EXPECT_EQ(ColumnOfSortName("title; DROP TABLE metadata"), std::nullopt);
  EXPECT_EQ(DefaultSetWidth(ListColumnNamed("title")), 200);
  EXPECT_EQ(DefaultSetWidth(ListColumnNamed("file_path")), 0);
}

}  // namespace
}  // namespace axo::library
