// The thirteen columns of the library list, in list order, and the texts of their cells.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "library/library_row.h"

namespace axo::library {

inline constexpr int kColumnCount = 13;

enum ListColumn : int {
  kTypeColumn,
  kNumberColumn,
  kTitleColumn,
  kArtistColumn,
  kAlbumColumn,
  kLengthColumn,
  kGenreColumn,
  kSampleRateColumn,
  kFileNameColumn,
  kFilePathColumn,
  kFileExtensionColumn,
  kFileSizeColumn,
  kCommentColumn,
};

struct ColumnSpec {
  int command;  // the show/hide item of the header menu
  const char* header;
  int default_width;
  bool right_aligned;
  const char* sort_name;  // a column of the table; null for "#"
  int sort_command;       // the "Sort by" item; 0 for "#"
};

extern const std::array<ColumnSpec, kColumnCount> kColumns;

// The list column whose show/hide or "Sort by" command this is.
std::optional<ListColumn> ColumnOfCommand(int command);
std::optional<ListColumn> ColumnOfSortCommand(int command);
// The list column sorted by the table column `sort_name`; none for any other text.
std::optional<ListColumn> ColumnOfSortName(std::string_view sort_name);

// The text of a cell of `row` shown at list index `index` (0-based).
std::string CellText(const LibraryRow& row, ListColumn column, size_t index);

std::string LengthText(double seconds);    // "1:15"
std::string SampleRateText(double hertz);  // "44100 Hz"
std::string FileSizeText(int64_t bytes);   // "5.50 MB"

// Widths of the default column set: the columns it hides are 0.
int DefaultSetWidth(ListColumn column);

// The column shown at each position from the stored values: used only when they are a
// permutation of 0..12, else the natural order.
std::array<int, kColumnCount> ColumnOrderFromStored(const std::array<int, kColumnCount>& stored);
// A stored width; a negative one is 0.
int ColumnWidthFromStored(int stored);

}  // namespace axo::library
