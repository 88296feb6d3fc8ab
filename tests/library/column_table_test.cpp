#include "library/column_table.h"

#include <gtest/gtest.h>

#include <cmath>

namespace axo::library {
namespace {

TEST(ColumnTableTest, CellTexts) {
  LibraryRow row;
  row.texts = {"FLAC",   "Title",     "Artist", "Album",  "Genre",
               "a.flac", "/m/a.flac", ".flac",  "Comment"};
  row.length = 75.9;
  row.samplerate = 44100.0;
  row.file_size = 5242880;
  const std::pair<ListColumn, const char*> cells[] = {
      {kTypeColumn, "FLAC"},           {kNumberColumn, "8"},
      {kTitleColumn, "Title"},         {kArtistColumn, "Artist"},
      {kAlbumColumn, "Album"},         {kLengthColumn, "1:15"},
      {kGenreColumn, "Genre"},         {kSampleRateColumn, "44100 Hz"},
      {kFileNameColumn, "a.flac"},     {kFilePathColumn, "/m/a.flac"},
      {kFileExtensionColumn, ".flac"}, {kFileSizeColumn, "5.00 MB"},
      {kCommentColumn, "Comment"},
  };
  for (const auto& [column, text] : cells)
    EXPECT_EQ(CellText(row, column, 7), text) << kColumns[column].header;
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
  const std::array<int, kColumnCount> natural = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const std::array<int, kColumnCount> moved = {2, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(ColumnOrderFromStored(moved), moved);
  EXPECT_EQ(ColumnOrderFromStored(natural), natural);
  const std::array<std::array<int, kColumnCount>, 3> broken = {{
      {0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},   // a column twice
      {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13},   // beyond the last
      {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},  // negative
  }};
  for (const auto& stored : broken) EXPECT_EQ(ColumnOrderFromStored(stored), natural);
  EXPECT_EQ(ColumnWidthFromStored(-5), 0);
  EXPECT_EQ(ColumnWidthFromStored(120), 120);
}

TEST(ColumnTableTest, CommandsFindTheirColumns) {
  EXPECT_EQ(ColumnOfCommand(40049), kFilePathColumn);
  EXPECT_EQ(ColumnOfCommand(40037), kNumberColumn);
  EXPECT_EQ(ColumnOfCommand(40043), std::nullopt);
  EXPECT_EQ(ColumnOfSortCommand(40117), kTypeColumn);
  EXPECT_EQ(ColumnOfSortCommand(40128), kCommentColumn);
  EXPECT_EQ(ColumnOfSortCommand(0), std::nullopt);
  EXPECT_EQ(ColumnOfSortName("file_size"), kFileSizeColumn);
  EXPECT_EQ(ColumnOfSortName("title; DROP TABLE metadata"), std::nullopt);
  EXPECT_EQ(DefaultSetWidth(kTitleColumn), 200);
  EXPECT_EQ(DefaultSetWidth(kFilePathColumn), 0);
}

}  // namespace
}  // namespace axo::library
