#include "library/column_table.h"

#include <algorithm>
#include <numeric>

#include "library/column_names.h"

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
      [command](const LibraryColumn& c) { return c.sortable() && c.sort_command == command; });
}

std::optional<ListColumn> ColumnOfSortName(std::string_view sort_name) {
  return FindColumn(
      [sort_name](const LibraryColumn& c) { return c.in_table() && sort_name == c.name; });
}

std::string CellText(const LibraryRow& row, ListColumn column, size_t index) {
  static const ColumnValue kNoValue;
  const std::optional<RowValue> place = RowValueOf(column);
  return kLibraryColumns[column].cell_text(place ? row.value(*place) : kNoValue, index);
}

int DefaultSetWidth(ListColumn column) {
  const LibraryColumn& c = kLibraryColumns[column];
  return c.default_set == DefaultSet::kShown ? c.default_width : 0;
}

std::array<int, kListColumnCount> DefaultColumnOrder() {
  std::array<int, kListColumnCount> order;
  std::iota(order.begin(), order.end(), 0);
  // The analysis's columns right after "Length".
  const auto after = order.begin() + ListColumnNamed("length") + 1;
  std::stable_partition(after, order.end(), [](int c) { return kLibraryColumns[c].joined(); });
  return order;
}

std::array<int, kListColumnCount> ColumnOrderFromStored(
    const std::array<int, kListColumnCount>& stored) {
  // The positions stored: an axo.ini of an older version knows the first columns only.
  const auto missing = std::find(stored.begin(), stored.end(), -1);
  const size_t known = static_cast<size_t>(missing - stored.begin());
  if (known == 0 || std::any_of(missing, stored.end(), [](int c) { return c != -1; }))
    return DefaultColumnOrder();
  std::array<int, kListColumnCount> order = stored;
  std::iota(order.begin() + static_cast<std::ptrdiff_t>(known), order.end(),
            static_cast<int>(known));
  std::array<int, kListColumnCount> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::array<int, kListColumnCount> natural;
  std::iota(natural.begin(), natural.end(), 0);
  return sorted == natural ? order : DefaultColumnOrder();
}

int ColumnWidthFromStored(int stored) { return std::max(stored, 0); }

}  // namespace axo::library
