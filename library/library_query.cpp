#include "library/library_query.h"

#include <algorithm>
#include <cstdio>

#include "library/debug_trace.h"
#include "library/library_sql.h"
#include "library/unicode_like.h"

namespace axo::library {

LibraryQuery::LibraryQuery(std::string db_path, int64_t limit)
    : db_path_(std::move(db_path)), limit_(limit) {}

bool LibraryQuery::Open() {
  if (!db_.Open(db_path_)) return false;
  if (!db_.Execute(kCreateTableSql) || !db_.ReplaceLike(LikeIgnoringCase)) {
    DebugTrace("cannot execute SQL command (%s)\n", db_.error().c_str());
    db_.Close();
    return false;
  }
  return true;
}

void LibraryQuery::Close() {
  statement_.Finalize();
  last_step_ = SqliteStatement::Step::kDone;
  db_.Close();
}

bool LibraryQuery::Prepare(const std::string& sql) {
  statement_ = db_.Prepare(sql);
  last_step_ = SqliteStatement::Step::kDone;
  return statement_.valid();
}

void LibraryQuery::BindLimit(int index) {
  if (!statement_.BindInt64(index, limit_))
    DebugTrace("cannot bind value %s\n", statement_.error().c_str());
}

// ?1, ?2 and ?3: title, artist and album.
void LibraryQuery::BindPattern(SqliteStatement& statement) {
  for (int index = 1; index <= 3; ++index) {
    if (!statement.BindText(index, pattern_))
      DebugTrace("cannot bind value %s\n", statement.error().c_str());
  }
}

bool LibraryQuery::FirstStep() {
  last_step_ = statement_.StepOnce();
  return last_step_ == SqliteStatement::Step::kRow;
}

bool LibraryQuery::QueryAll() {
  statement_.Finalize();
  pattern_.clear();
  if (!Prepare(kSelectAllSql)) return false;
  BindLimit(1);
  return FirstStep();
}

bool LibraryQuery::QuerySearch(std::string_view text) {
  statement_.Finalize();
  pattern_ = "%" + std::string(text) + "%";
  if (!Prepare(kSelectSearchSql)) return false;
  BindPattern(statement_);
  BindLimit(4);
  return FirstStep();
}

bool LibraryQuery::QuerySorted(ListColumn column, bool ascending) {
  const char* sort_name = kLibraryColumns[column].name;
  if (!sort_name) return false;
  statement_.Finalize();
  const bool search = searching();
  const char* format = search ? (ascending ? kSelectSearchSortedAscSql : kSelectSearchSortedDescSql)
                              : (ascending ? kSelectSortedAscSql : kSelectSortedDescSql);
  char sql[2048];
  std::snprintf(sql, sizeof sql, format, sort_name);
  if (!Prepare(sql)) return false;
  if (search) {
    BindPattern(statement_);
    BindLimit(4);
  } else {
    BindLimit(1);
  }
  return FirstStep();
}

int64_t LibraryQuery::CountMatches() {
  SqliteStatement count = db_.Prepare(searching() ? kCountSearchSql : kCountAllSql);
  if (!count.valid()) return -1;
  if (searching()) BindPattern(count);
  return count.StepOnce() == SqliteStatement::Step::kRow ? count.ColumnInt64(0) : -1;
}

// A file written before the table had its last columns lacks them: they keep their empty values.
LibraryRow LibraryQuery::CurrentRow() const {
  LibraryRow row;
  const int columns = std::min(kTableColumnCount, statement_.ColumnCount());
  for (int c = 0; c < columns; ++c) row.value(TableColumn(c)) = ColumnValueAt(c);
  return row;
}

ColumnValue LibraryQuery::ColumnValueAt(int position) const {
  switch (kTableColumnKinds[position]) {
    case ValueKind::kReal:
      return statement_.ColumnDouble(position);
    case ValueKind::kInteger:
      return statement_.ColumnInt64(position);
    case ValueKind::kText:
      break;
  }
  return std::string(statement_.ColumnText(position));
}

void LibraryQuery::ReadRows(const std::function<void(size_t index, const LibraryRow& row)>& visit) {
  for (size_t index = 0; last_step_ == SqliteStatement::Step::kRow; ++index) {
    visit(index, CurrentRow());
    last_step_ = statement_.StepOnce();
  }
  statement_.Finalize();
}

}  // namespace axo::library
