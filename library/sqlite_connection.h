// One small owner of SQLite's C interface: a connection and its prepared statements. Failures are
// reported as false (or a statement that is not valid) and keep SQLite's error text.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace axo::library {

class SqliteStatement;

class SqliteConnection {
 public:
  SqliteConnection() = default;
  ~SqliteConnection();
  SqliteConnection(SqliteConnection&& other) noexcept;
  SqliteConnection& operator=(SqliteConnection&& other) noexcept;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Opens `path` for reading and writing, creating it when missing. False (and closed) on failure.
  bool Open(const std::string& path);
  void Close();
  bool is_open() const { return db_ != nullptr; }

  // Runs one or more statements without results. False on failure; the text is in error().
  bool Execute(const char* sql);
  // Prepares one statement; the result is not valid() on failure.
  SqliteStatement Prepare(std::string_view sql);

  // `X LIKE Y` (SQL's like(Y, X)) answered by `like(pattern, text)` on this connection from now on;
  // NULL on either side gives NULL, as before. False on failure.
  using LikeFunction = bool (*)(std::string_view pattern, std::string_view text);
  bool ReplaceLike(LikeFunction like);
  // A statement of this connection that is running ends as interrupted once `stop` is true
  // (looked at every few thousand steps). The flag must outlive the connection's use.
  void StopWhen(const std::atomic<bool>& stop);

  const std::string& error() const { return error_; }
  // The file of the open database; "" when closed.
  std::string path() const;
  // The last failure of Execute was another connection holding the database (SQLITE_BUSY).
  bool busy() const { return busy_; }
  // A BEGIN has not been ended yet: by COMMIT or ROLLBACK, or by SQLite itself after a failure
  // such as a full disk.
  bool in_transaction() const;

 private:
  sqlite3* db_ = nullptr;
  std::string error_;
  bool busy_ = false;
};

// Texts are bound without copying: the bound bytes must stay as they are until the statement has
// been stepped and reset (or finalized).
class SqliteStatement {
 public:
  SqliteStatement() = default;
  ~SqliteStatement();
  SqliteStatement(SqliteStatement&& other) noexcept;
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool valid() const { return stmt_ != nullptr; }
  void Finalize();

  // Parameters count from 1. Each is false on failure, with SQLite's message in error().
  bool BindText(int index, std::string_view text);
  bool BindNull(int index);
  bool BindDouble(int index, double value);
  bool BindInt64(int index, int64_t value);

  // kConstraint: the row breaks the table's rules (a NULL in a NOT NULL column); kError: anything
  // else (a full disk, a file that cannot be written, a database another connection holds).
  enum class Step { kRow, kDone, kConstraint, kError };
  Step StepOnce();
  bool Reset();

  // Columns of the current row, counting from 0. A NULL text reads as "", a NULL number as 0.
  int ColumnCount() const;
  bool ColumnIsNull(int column) const;
  std::string_view ColumnText(int column) const;
  double ColumnDouble(int column) const;
  int64_t ColumnInt64(int column) const;

  std::string error() const;

 private:
  friend class SqliteConnection;
  SqliteStatement(sqlite3_stmt* stmt, sqlite3* db) : stmt_(stmt), db_(db) {}
  bool Check(int result);

  sqlite3_stmt* stmt_ = nullptr;
  sqlite3* db_ = nullptr;
};

}  // namespace axo::library
