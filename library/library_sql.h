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

// With the analysis store attached, each of the statements above selects from this join in place
// of `SELECT * FROM metadata`: the table's columns, then the joined columns' values. A file is
// known to the store by its path and size (axo.db keeps no modification time).
constexpr void WriteSelectJoined(TextWriter& out) {
  out.Add("SELECT m.*");
  for (const LibraryColumn& column : kJoinedColumns) {
    out.Add(", ");
    out.Add(column.joined_value);
  }
  out.Add(
      " FROM metadata m"
      " LEFT JOIN analysis.beat_grids g ON g.path = m.file_path AND g.size = m.file_size"
      " LEFT JOIN analysis.musical_keys k ON k.path = m.file_path AND k.size = m.file_size");
}

inline constexpr auto kSelectJoinedText = ConstantText<WriteSelectJoined>();

// The analysis store, "analysis.db": attached by path (bound), and the columns the join reads,
// which a damaged or foreign file lacks.
inline constexpr const char* kAttachAnalysisSql = "ATTACH DATABASE ?1 AS analysis;";
inline constexpr const char* kDetachAnalysisSql = "DETACH DATABASE analysis;";
inline constexpr const char* kAnalysisColumnsSql =
    "SELECT g.path, g.size, g.bpm, k.path, k.size, k.key, k.camelot, k.camelot_order"
    " FROM analysis.beat_grids g, analysis.musical_keys k LIMIT 0;";

inline constexpr const char* kBeginSql = "BEGIN TRANSACTION;";
inline constexpr const char* kCommitSql = "COMMIT TRANSACTION;";
inline constexpr const char* kRollbackSql = "ROLLBACK TRANSACTION;";

}  // namespace axo::library
