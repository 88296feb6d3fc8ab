// The insert statement of a scan, prepared once, and the binding of a row's values to it.
#pragma once

#include <string>

#include "library/library_row.h"
#include "library/sqlite_connection.h"

namespace axo::library {

class RowInserter {
 public:
  // Prepares kInsertSql on `db`; when that fails every insert fails.
  explicit RowInserter(SqliteConnection& db);

  // kLeftOut: the row breaks the table's rules (a NULL text); kFailed: the table cannot take it
  // (a full disk, a read-only file, another connection's lock), failure() says why. Failures go
  // to DebugTrace too.
  enum class Result { kInserted, kLeftOut, kFailed };
  Result Insert(const LibraryRow& row);

  // SQLite's text for the last kFailed.
  const std::string& failure() const { return failure_; }

 private:
  void Bind(int index, const ColumnValue& value);

  SqliteStatement statement_;
  std::string failure_;
};

// What a pass that could not store its rows (or commit them) says: "cannot store the rows: " and
// SQLite's reason.
std::string RowsNotStored(const std::string& reason);

}  // namespace axo::library
