#include "library/column_table.h"

#include <algorithm>
#include <numeric>

namespace axo::library {
namespace {

template <typename Match>
std::optional<ListColumn> FindColumn(Match match) {
  for (int i = 0; i < kListColumnCount; ++i) {
    if (match(kLibraryColumns[i])) return ListColumn(i);
  }
  return std::nullopt;
}

}  // namespace

std::optional<ListColumn> ColumnOfCommand(int command) {
  return FindColumn([command](const LibraryColumn& c) { return c.command == command; });
}

std::optional<ListColumn> ColumnOfSortCommand(int command) {
  return FindColumn(
      [command](const LibraryColumn& c) { return c.in_table() && c.sort_command == command; });
}

std::optional<ListColumn> ColumnOfSortName(std::string_view sort_name) {
  return FindColumn(
      [sort_name](const LibraryColumn& c) { return c.in_table() && sort_name == c.name; });
}

std::string CellText(const LibraryRow& row, ListColumn column, size_t index) {
  static const ColumnValue kNoValue;
  const std::optional<TableColumn> stored = TableColumnOf(column);
  return kLibraryColumns[column].cell_text(stored ? row.value(*stored) : kNoValue, index);
}

int DefaultSetWidth(ListColumn column) {
  const LibraryColumn& c = kLibraryColumns[column];
  return c.default_set == DefaultSet::kShown ? c.default_width : 0;
}

std::array<int, kListColumnCount> ColumnOrderFromStored(
    const std::array<int, kListColumnCount>& stored) {
  std::array<int, kListColumnCount> natural;
  std::iota(natural.begin(), natural.end(), 0);
  std::array<int, kListColumnCount> sorted = stored;
  std::sort(sorted.begin(), sorted.end());
  return sorted == natural ? stored : natural;
}

int ColumnWidthFromStored(int stored) { return std::max(stored, 0); }

}  // namespace axo::library
