// The statements of the media library's database, "axo.db": its one table and the queries.
#pragma once

#include "library/constant_text.h"
#include "library/library_columns.h"

namespace axo::library {

// "type TEXT NOT NULL,title TEXT NOT NULL,...": every column of the table with its SQL type.
constexpr void WriteColumnDefinitions(TextWriter& out) {
  for (int c = 0; c < kTableColumnCount; ++c) {
    if (c > 0) out.Add(",");
    out.Add(kTableColumns[c].name);
    out.Add(" ");
    out.Add(kTableColumns[c].sql_type);
  }
}

// "(type,title,...) VALUES (?1, ?2, ...)": every column, bound in table order.
constexpr void WriteColumnsAndValues(TextWriter& out) {
  out.Add("(");
  for (int c = 0; c < kTableColumnCount; ++c) {
    if (c > 0) out.Add(",");
    out.Add(kTableColumns[c].name);
  }
  out.Add(") VALUES (");
  for (int c = 0; c < kTableColumnCount; ++c) {
    if (c > 0) out.Add(", ");
    out.Add("?");
    out.AddNumber(c + 1);
  }
  out.Add(")");
}

constexpr void WriteCreateTable(TextWriter& out) {
  out.Add("CREATE TABLE IF NOT EXISTS metadata (");
  WriteColumnDefinitions(out);
  out.Add(");");
}

constexpr void WriteInsert(TextWriter& out) {
  out.Add("INSERT OR REPLACE INTO metadata ");
  WriteColumnsAndValues(out);
  out.Add(";");
}

inline constexpr auto kCreateTableText = ConstantText<WriteCreateTable>();
inline constexpr auto kInsertText = ConstantText<WriteInsert>();

// Run by both the scanner and the query side after opening the file.
inline constexpr const char* kCreateTableSql = kCreateTableText.data();
// Binds ?1.. to a row's values in table order.
inline constexpr const char* kInsertSql = kInsertText.data();

// Each gives the columns in table order (`SELECT *`).
inline constexpr const char* kSelectAllSql = "SELECT * FROM metadata LIMIT ?1;";
inline constexpr const char* kSelectSearchSql =
    "SELECT * FROM metadata WHERE title LIKE ?1 OR artist LIKE ?2 OR album LIKE ?3 LIMIT ?4;";
// "%s" takes a name of kLibraryColumns, never a text from outside.
inline constexpr const char* kSelectSortedAscSql =
    "SELECT * FROM metadata ORDER BY %s COLLATE NOCASE ASC LIMIT ?1;";
inline constexpr const char* kSelectSortedDescSql =
    "SELECT * FROM metadata ORDER BY %s COLLATE NOCASE DESC LIMIT ?1;";
inline constexpr const char* kSelectSearchSortedAscSql =
    "SELECT * FROM metadata WHERE title LIKE ?1 OR artist LIKE ?2 OR album LIKE ?3 "
    "ORDER BY %s COLLATE NOCASE ASC LIMIT ?4;";
inline constexpr const char* kSelectSearchSortedDescSql =
    "SELECT * FROM metadata WHERE title LIKE ?1 OR artist LIKE ?2 OR album LIKE ?3 "
    "ORDER BY %s COLLATE NOCASE DESC LIMIT ?4;";

// The rows the plain query and the search match, counted without reading them.
inline constexpr const char* kCountAllSql = "SELECT COUNT(*) FROM metadata;";
inline constexpr const char* kCountSearchSql =
    "SELECT COUNT(*) FROM metadata WHERE title LIKE ?1 OR artist LIKE ?2 OR album LIKE ?3;";

inline constexpr const char* kBeginSql = "BEGIN TRANSACTION;";
inline constexpr const char* kCommitSql = "COMMIT TRANSACTION;";
inline constexpr const char* kRollbackSql = "ROLLBACK TRANSACTION;";

}  // namespace axo::library
