#include "library/sqlite_connection.h"

#include <sqlite3.h>

#include <utility>

namespace axo::library {
namespace {

constexpr int kBusyTimeoutMs = 5000;

std::string_view TextOf(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return text ? std::string_view(text, static_cast<size_t>(sqlite3_value_bytes(value)))
              : std::string_view();
}

void CallLike(sqlite3_context* context, int, sqlite3_value** arguments) {
  if (sqlite3_value_type(arguments[0]) == SQLITE_NULL ||
      sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
    return;  // the result stays NULL
  }
  const auto like = *static_cast<const SqliteConnection::LikeFunction*>(sqlite3_user_data(context));
  sqlite3_result_int(context, like(TextOf(arguments[0]), TextOf(arguments[1])) ? 1 : 0);
}

}  // namespace

SqliteConnection::~SqliteConnection() { Close(); }

SqliteConnection::SqliteConnection(SqliteConnection&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), error_(std::move(other.error_)) {}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
  if (this != &other) {
    Close();
    db_ = std::exchange(other.db_, nullptr);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool SqliteConnection::Open(const std::string& path) {
  Close();
  sqlite3* db = nullptr;
  const int result =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (result != SQLITE_OK) {
    error_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(result);
    sqlite3_close(db);
    return false;
  }
  // An update writes while the window's connection reads: each waits briefly for the other.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  db_ = db;
  return true;
}

std::string SqliteConnection::path() const {
  const char* file = db_ ? sqlite3_db_filename(db_, "main") : nullptr;
  return file ? file : "";
}

bool SqliteConnection::in_transaction() const {
  return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

void SqliteConnection::Close() {
  // Statements still alive keep the connection as a zombie until they are finalized.
  if (db_) sqlite3_close_v2(std::exchange(db_, nullptr));
}

bool SqliteConnection::Execute(const char* sql) {
  if (!db_) {
    error_ = "no database";
    return false;
  }
  char* message = nullptr;
  const int result = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  busy_ = result == SQLITE_BUSY;
  if (result == SQLITE_OK) return true;
  error_ = message ? message : sqlite3_errmsg(db_);
  sqlite3_free(message);
  return false;
}

void SqliteConnection::StopWhen(const std::atomic<bool>& stop) {
  if (!db_) return;
  sqlite3_progress_handler(
      db_, 4096,
      [](void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0; },
      const_cast<std::atomic<bool>*>(&stop));
}

bool SqliteConnection::ReplaceLike(LikeFunction like) {
  if (!db_) {
    error_ = "no database";
    return false;
  }
  auto* kept = new LikeFunction(like);
  const int result = sqlite3_create_function_v2(
      db_, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, kept, CallLike, nullptr, nullptr,
      [](void* function) { delete static_cast<LikeFunction*>(function); });
  if (result == SQLITE_OK) return true;
  error_ = sqlite3_errmsg(db_);
  return false;
}

SqliteStatement SqliteConnection::Prepare(std::string_view sql) {
  if (!db_) {
    error_ = "no database";
    return {};
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
      SQLITE_OK) {
    error_ = sqlite3_errmsg(db_);
    sqlite3_finalize(stmt);
    return {};
  }
  return SqliteStatement(stmt, db_);
}

SqliteStatement::~SqliteStatement() { Finalize(); }

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), db_(std::exchange(other.db_, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    Finalize();
    stmt_ = std::exchange(other.stmt_, nullptr);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

void SqliteStatement::Finalize() {
  if (stmt_) sqlite3_finalize(std::exchange(stmt_, nullptr));
}

bool SqliteStatement::Check(int result) { return stmt_ != nullptr && result == SQLITE_OK; }

bool SqliteStatement::BindText(int index, std::string_view text) {
  return stmt_ && Check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                                          SQLITE_STATIC));
}

bool SqliteStatement::BindNull(int index) {
  return stmt_ && Check(sqlite3_bind_null(stmt_, index));
}

bool SqliteStatement::BindDouble(int index, double value) {
  return stmt_ && Check(sqlite3_bind_double(stmt_, index, value));
}

bool SqliteStatement::BindInt64(int index, int64_t value) {
  return stmt_ && Check(sqlite3_bind_int64(stmt_, index, value));
}

SqliteStatement::Step SqliteStatement::StepOnce() {
  if (!stmt_) return Step::kError;
  switch (sqlite3_step(stmt_)) {
    case SQLITE_ROW:
      return Step::kRow;
    case SQLITE_DONE:
      return Step::kDone;
    case SQLITE_CONSTRAINT:
      return Step::kConstraint;
    default:
      return Step::kError;
  }
}

bool SqliteStatement::Reset() { return stmt_ && Check(sqlite3_reset(stmt_)); }

int SqliteStatement::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

bool SqliteStatement::ColumnIsNull(int column) const {
  return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::string_view SqliteStatement::ColumnText(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!text) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))};
}

double SqliteStatement::ColumnDouble(int column) const {
  return sqlite3_column_double(stmt_, column);
}

int64_t SqliteStatement::ColumnInt64(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string SqliteStatement::error() const { return db_ ? sqlite3_errmsg(db_) : "no statement"; }

}  // namespace axo::library
