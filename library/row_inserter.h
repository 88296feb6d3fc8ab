// The insert statement of a scan, prepared once, and the binding of a row's values to it.
#pragma once

#include "library/library_row.h"
#include "library/sqlite_connection.h"

namespace axo::library {

class RowInserter {
 public:
  // Prepares kInsertSql on `db`; when that fails every insert fails.
  explicit RowInserter(SqliteConnection& db);

  // True when the row is in the table. Failures go to DebugTrace.
  bool Insert(const LibraryRow& row);

 private:
  void Bind(int index, const ColumnValue& value);

  SqliteStatement statement_;
};

}  // namespace axo::library
