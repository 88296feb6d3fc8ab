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
  const char* sql_type;  // its type and default in CREATE TABLE: TEXT, REAL or INTEGER first
  const char* json_key;  // in the lines of `axo-tool library`
  const char* label;     // the header; "&" and the label name its "Sort by" item
  int command;           // the header menu's show/hide item
  int sort_command;      // the "Sort by" item; 0 when not in the table
  int default_width;
  DefaultSet default_set;
  Alignment alignment;
  CellTextFunction cell_text;

  constexpr bool in_table() const { return name != nullptr; }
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
};

inline constexpr int kListColumnCount = static_cast<int>(std::size(kLibraryColumns));
inline constexpr int kTableColumnCount =
    static_cast<int>(std::ranges::count_if(kLibraryColumns, &LibraryColumn::in_table));

enum ListColumn : int {};   // a row of kLibraryColumns: a column's place in the list
enum TableColumn : int {};  // a column's place in table `metadata`, in a row and in `SELECT *`

consteval std::array<LibraryColumn, kTableColumnCount> ColumnsInTable() {
  std::array<LibraryColumn, kTableColumnCount> table{};
  std::ranges::copy_if(kLibraryColumns, table.begin(), &LibraryColumn::in_table);
  return table;
}

// The columns of table `metadata`, in its order.
inline constexpr std::array<LibraryColumn, kTableColumnCount> kTableColumns = ColumnsInTable();

// Never defined: a lookup when compiled that reaches it fails, naming it.
void NoLibraryColumnOfThisNameAndKind();

consteval ValueKind KindOfSqlType(std::string_view sql_type) {
  if (sql_type.starts_with("TEXT ")) return ValueKind::kText;
  if (sql_type.starts_with("REAL ")) return ValueKind::kReal;
  if (!sql_type.starts_with("INTEGER ")) NoLibraryColumnOfThisNameAndKind();
  return ValueKind::kInteger;
}

consteval std::array<ValueKind, kTableColumnCount> KindsOfTableColumns() {
  std::array<ValueKind, kTableColumnCount> kinds{};
  for (int c = 0; c < kTableColumnCount; ++c) kinds[c] = KindOfSqlType(kTableColumns[c].sql_type);
  return kinds;
}

// The kind of value each column of table `metadata` holds, from its SQL type.
inline constexpr std::array<ValueKind, kTableColumnCount> kTableColumnKinds = KindsOfTableColumns();

// The place in table `metadata` of a list column; none for "#".
constexpr std::optional<TableColumn> TableColumnOf(ListColumn column) {
  if (!kLibraryColumns[column].in_table()) return std::nullopt;
  return TableColumn(
      std::ranges::count_if(kLibraryColumns, kLibraryColumns + column, &LibraryColumn::in_table));
}

namespace column_checks {

constexpr bool Same(const char* a, const char* b) { return std::string_view(a) == b; }

// A column of the table has an SQL type, a JSON key and a "Sort by" item.
constexpr bool TableColumnIsComplete(const LibraryColumn& c) {
  return c.sql_type && c.json_key && c.sort_command != 0;
}

// No two columns share a name, a JSON key or a command.
constexpr bool ColumnsDiffer(const LibraryColumn& a, const LibraryColumn& b) {
  const bool both_in_table = a.in_table() && b.in_table();
  return a.command != b.command &&
         !(both_in_table && (Same(a.name, b.name) || Same(a.json_key, b.json_key) ||
                             a.sort_command == b.sort_command));
}

consteval bool TableIsWellFormed() {
  for (int a = 0; a < kListColumnCount; ++a) {
    if (kLibraryColumns[a].in_table() && !TableColumnIsComplete(kLibraryColumns[a])) return false;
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
