// The columns of the media library in one table. The database's CREATE and INSERT statements,
// the rows read and written, the list's columns, headers and menus, and the lines of
// `axo-tool library` are all made from it.
//
// To add a column:
//   1. Append one row to kLibraryColumns. At the end: the list's widths and orders are stored by
//      index, and an axo.db written before keeps the columns it has at their positions (it lacks
//      the new one, which reads as empty, until the next scan makes the file anew).
//   2. Fill its value where a file's row is read (ReadLibraryRow in row_reading.cpp).
//   3. If no function of cell_texts.h shows it, add one there.
// The row's name, SQL type, JSON key and command numbers are checked below when compiled.
//
// A column the track analysis finds (BPM, key) is not in `metadata`, which every scan makes anew:
// its value and its sort key are SQL over analysis.db's tables, joined to each row by the file's
// path and size; such a row has no name, and is shown after "Length" by default.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "library/cell_texts.h"
#include "library/column_value.h"

namespace axo::library {

enum class Alignment { kLeft, kRight };
enum class DefaultSet { kShown, kHidden };  // by the header menu's "&Default"

struct LibraryColumn {
  const char* name;      // in table `metadata` and the sort name; null: none (the list's "#")
  const char* sql_type;  // its type and default in CREATE TABLE: TEXT, REAL or INTEGER first; for
                         // a joined column, the type of its value
  const char* json_key;  // in the lines of `axo-tool library`
  const char* label;     // the header; "&" and the label name its "Sort by" item
  int command;           // the header menu's show/hide item
  int sort_command;      // the "Sort by" item; 0 when not in the table
  int default_width;
  DefaultSet default_set;
  Alignment alignment;
  CellTextFunction cell_text;
  // For a column of the analysis: its value and sort key over the joined tables of analysis.db
  // (`beat_grids g`, `musical_keys k`); null for the others.
  const char* joined_value = nullptr;
  const char* joined_sort = nullptr;

  constexpr bool in_table() const { return name != nullptr; }
  constexpr bool joined() const { return joined_value != nullptr; }
  constexpr bool sortable() const { return in_table() || joined(); }
};

// In list order; the database's columns are the same without "#". Each row: name, SQL type and
// default, JSON key, label, show/hide and "Sort by" commands, width, default set, alignment and
// cell text.
inline constexpr LibraryColumn kLibraryColumns[] = {
    {"type", "TEXT NOT NULL", "type", "Type", 40036, 40117, 50, DefaultSet::kHidden,
     Alignment::kLeft, TextCell},
    {nullptr, nullptr, nullptr, "#", 40037, 0, 50, DefaultSet::kShown, Alignment::kRight,
     RowNumberCell},
    {"title", "TEXT NOT NULL", "title", "Title", 40038, 40118, 200, DefaultSet::kShown,
     Alignment::kLeft, TextCell},
    {"artist", "TEXT NOT NULL", "artist", "Artist", 40039, 40119, 200, DefaultSet::kShown,
     Alignment::kLeft, TextCell},
    {"album", "TEXT NOT NULL", "album", "Album", 40040, 40120, 200, DefaultSet::kShown,
     Alignment::kLeft, TextCell},
    {"length", "REAL DEFAULT 0.0", "length", "Length", 40041, 40121, 50, DefaultSet::kShown,
     Alignment::kRight, LengthCell},
    {"genre", "TEXT NOT NULL", "genre", "Genre", 40042, 40122, 80, DefaultSet::kHidden,
     Alignment::kLeft, TextCell},
    {"samplerate", "REAL DEFAULT 44100.0", "samplerate", "Sample rate", 40047, 40123, 80,
     DefaultSet::kShown, Alignment::kRight, SampleRateCell},
    {"file_name", "TEXT NOT NULL", "file_name", "File name", 40048, 40124, 150, DefaultSet::kHidden,
     Alignment::kLeft, TextCell},
    {"file_path", "TEXT NOT NULL", "file_path", "File path", 40049, 40125, 150, DefaultSet::kHidden,
     Alignment::kLeft, TextCell},
    {"file_ext", "TEXT NOT NULL", "file_ext", "File extension", 40050, 40126, 80,
     DefaultSet::kHidden, Alignment::kLeft, TextCell},
    {"file_size", "INTEGER DEFAULT 0", "file_size", "File size", 40051, 40127, 100,
     DefaultSet::kShown, Alignment::kRight, FileSizeCell},
    {"comment", "TEXT NOT NULL", "comment", "Comment", 40052, 40128, 100, DefaultSet::kHidden,
     Alignment::kLeft, TextCell},
    {nullptr, "REAL", "bpm", "BPM", 40055, 40136, 50, DefaultSet::kShown, Alignment::kRight,
     BpmCell, "g.bpm", "g.bpm"},
    // Sorted round the Camelot wheel: 1A, 1B, 2A ...
    {nullptr, "TEXT", "key", "Key", 40056, 40137, 100, DefaultSet::kShown, Alignment::kLeft,
     TextCell, "k.key || ' ' || k.camelot", "k.camelot_order"},
};

inline constexpr int kListColumnCount = static_cast<int>(std::size(kLibraryColumns));
inline constexpr int kTableColumnCount =
    static_cast<int>(std::ranges::count_if(kLibraryColumns, &LibraryColumn::in_table));
inline constexpr int kJoinedColumnCount =
    static_cast<int>(std::ranges::count_if(kLibraryColumns, &LibraryColumn::joined));
// A row's values: the table's columns, then the joined ones, as the queries select them.
inline constexpr int kRowValueCount = kTableColumnCount + kJoinedColumnCount;

enum ListColumn : int {};   // a row of kLibraryColumns: a column's place in the list
enum TableColumn : int {};  // a column's place in table `metadata`, in a row and in `SELECT *`
enum RowValue : int {};     // a value's place in a row: TableColumn, then the joined columns

consteval std::array<LibraryColumn, kTableColumnCount> ColumnsInTable() {
  std::array<LibraryColumn, kTableColumnCount> table{};
  std::ranges::copy_if(kLibraryColumns, table.begin(), &LibraryColumn::in_table);
  return table;
}

// The columns of table `metadata`, in its order.
inline constexpr std::array<LibraryColumn, kTableColumnCount> kTableColumns = ColumnsInTable();

// Never defined: a lookup when compiled that reaches it fails, naming it.
void NoLibraryColumnOfThisNameAndKind();

consteval bool TypeIs(std::string_view sql_type, std::string_view type) {
  return sql_type.starts_with(type) &&
         (sql_type.size() == type.size() || sql_type[type.size()] == ' ');
}

consteval ValueKind KindOfSqlType(std::string_view sql_type) {
  if (TypeIs(sql_type, "TEXT")) return ValueKind::kText;
  if (TypeIs(sql_type, "REAL")) return ValueKind::kReal;
  if (!TypeIs(sql_type, "INTEGER")) NoLibraryColumnOfThisNameAndKind();
  return ValueKind::kInteger;
}

consteval std::array<ValueKind, kTableColumnCount> KindsOfTableColumns() {
  std::array<ValueKind, kTableColumnCount> kinds{};
  for (int c = 0; c < kTableColumnCount; ++c) kinds[c] = KindOfSqlType(kTableColumns[c].sql_type);
  return kinds;
}

// The kind of value each column of table `metadata` holds, from its SQL type.
inline constexpr std::array<ValueKind, kTableColumnCount> kTableColumnKinds = KindsOfTableColumns();

// The place in table `metadata` of a list column; none for "#" and the joined columns.
constexpr std::optional<TableColumn> TableColumnOf(ListColumn column) {
  if (!kLibraryColumns[column].in_table()) return std::nullopt;
  return TableColumn(
      std::ranges::count_if(kLibraryColumns, kLibraryColumns + column, &LibraryColumn::in_table));
}

// The place in a row of a list column's value; none for "#".
constexpr std::optional<RowValue> RowValueOf(ListColumn column) {
  if (const std::optional<TableColumn> stored = TableColumnOf(column)) return RowValue(*stored);
  if (!kLibraryColumns[column].joined()) return std::nullopt;
  return RowValue(kTableColumnCount + std::ranges::count_if(kLibraryColumns,
                                                            kLibraryColumns + column,
                                                            &LibraryColumn::joined));
}

consteval std::array<LibraryColumn, kJoinedColumnCount> ColumnsJoined() {
  std::array<LibraryColumn, kJoinedColumnCount> joined{};
  std::ranges::copy_if(kLibraryColumns, joined.begin(), &LibraryColumn::joined);
  return joined;
}

// The joined columns, in their order in a row.
inline constexpr std::array<LibraryColumn, kJoinedColumnCount> kJoinedColumns = ColumnsJoined();

consteval std::array<ValueKind, kJoinedColumnCount> KindsOfJoinedColumns() {
  std::array<ValueKind, kJoinedColumnCount> kinds{};
  for (int j = 0; j < kJoinedColumnCount; ++j) kinds[j] = KindOfSqlType(kJoinedColumns[j].sql_type);
  return kinds;
}

inline constexpr std::array<ValueKind, kJoinedColumnCount> kJoinedColumnKinds =
    KindsOfJoinedColumns();

namespace column_checks {

constexpr bool Same(const char* a, const char* b) { return std::string_view(a) == b; }

// A column of the table has an SQL type, a JSON key and a "Sort by" item; a joined one has no
// name or type of the table, a sort key, a JSON key and a "Sort by" item.
constexpr bool TableColumnIsComplete(const LibraryColumn& c) {
  return c.sql_type && c.json_key && c.sort_command != 0;
}
constexpr bool JoinedColumnIsComplete(const LibraryColumn& c) {
  return !c.in_table() && c.sql_type && c.joined_sort && c.json_key && c.sort_command != 0;
}

// No two columns share a name, a JSON key or a command.
constexpr bool ColumnsDiffer(const LibraryColumn& a, const LibraryColumn& b) {
  const bool both_in_table = a.in_table() && b.in_table();
  const bool both_sortable = a.sortable() && b.sortable();
  return a.command != b.command && !(both_in_table && Same(a.name, b.name)) &&
         !(both_sortable && (Same(a.json_key, b.json_key) || a.sort_command == b.sort_command));
}

consteval bool TableIsWellFormed() {
  for (int a = 0; a < kListColumnCount; ++a) {
    if (kLibraryColumns[a].in_table() && !TableColumnIsComplete(kLibraryColumns[a])) return false;
    if (kLibraryColumns[a].joined() && !JoinedColumnIsComplete(kLibraryColumns[a])) return false;
    for (int b = a + 1; b < kListColumnCount; ++b) {
      if (!ColumnsDiffer(kLibraryColumns[a], kLibraryColumns[b])) return false;
    }
  }
  return true;
}

}  // namespace column_checks

static_assert(column_checks::TableIsWellFormed(),
              "every column of the table needs an SQL type, a JSON key and its own name, key and "
              "commands");

}  // namespace axo::library
