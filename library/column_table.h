// The library list's columns, found by their commands and names, the texts of their cells and
// the widths and orders they take from stored values.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "library/library_columns.h"
#include "library/library_row.h"

namespace axo::library {

// The list column whose show/hide or "Sort by" command this is.
std::optional<ListColumn> ColumnOfCommand(int command);
std::optional<ListColumn> ColumnOfSortCommand(int command);
// The list column sorted by the table column `sort_name`; none for any other text.
std::optional<ListColumn> ColumnOfSortName(std::string_view sort_name);

// The text of a cell of `row` shown at list index `index` (0-based).
std::string CellText(const LibraryRow& row, ListColumn column, size_t index);

// Widths of the default column set: the columns it hides are 0.
int DefaultSetWidth(ListColumn column);

// The order of the columns when none is stored: the list order, with the analysis's columns
// after "Length".
std::array<int, kListColumnCount> DefaultColumnOrder();
// The column shown at each position from the stored values, -1 where none is stored. A
// permutation of 0..kListColumnCount - 1 is used as it is, and so is one of the first columns at
// the first positions (axo.ini of an older version, which had fewer columns): the later columns
// then follow in their list order. Anything else gives the default order.
std::array<int, kListColumnCount> ColumnOrderFromStored(
    const std::array<int, kListColumnCount>& stored);
// A stored width; a negative one is 0.
int ColumnWidthFromStored(int stored);

}  // namespace axo::library
