#include "library/library_query.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "library/debug_trace.h"
#include "library/library_sql.h"
#include "library/unicode_like.h"

namespace axo::library {

LibraryQuery::LibraryQuery(std::string db_path, int64_t limit, std::string analysis_db)
    : db_path_(std::move(db_path)), limit_(limit), analysis_db_(std::move(analysis_db)) {}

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
  counter_.Cancel();
  statement_.Finalize();
  last_step_ = SqliteStatement::Step::kDone;
  db_.Close();
  analysis_attached_ = false;
}

void LibraryQuery::AttachAnalysis() {
  std::error_code error;
  // ATTACH would create a missing file: the analysis makes it, the list only reads it.
  if (analysis_attached_ || analysis_db_.empty() || !db_.is_open() ||
      !std::filesystem::is_regular_file(analysis_db_, error)) {
    return;
  }
  SqliteStatement attach = db_.Prepare(kAttachAnalysisSql);
  if (!attach.BindText(1, analysis_db_) || attach.StepOnce() != SqliteStatement::Step::kDone) {
    DebugTrace("cannot attach the analysis store (%s)\n", attach.error().c_str());
    return;
  }
  attach.Finalize();
  // A damaged or foreign store (the analysis sets it aside) adds nothing to the list.
  analysis_attached_ = db_.Prepare(kAnalysisColumnsSql).valid();
  if (!analysis_attached_) db_.Execute(kDetachAnalysisSql);
}

std::string LibraryQuery::SelectSql(const char* table_sql, const char* sort_name) const {
  char sql[2048];
  if (!analysis_attached_) {
    std::snprintf(sql, sizeof sql, table_sql, sort_name);
    return sql;
  }
  // "SELECT * FROM metadata" becomes the join, "ORDER BY title" the table's column or the
  // joined sort key.
  std::string joined = table_sql;
  const std::string from = "SELECT * FROM metadata";
  joined.replace(joined.find(from), from.size(), kSelectJoinedText.data());
  std::snprintf(sql, sizeof sql, joined.c_str(), sort_name);
  return sql;
}

bool LibraryQuery::Prepare(const std::string& sql) {
  statement_ = db_.Prepare(sql);
  last_step_ = SqliteStatement::Step::kDone;
  error_ = statement_.valid() ? "" : db_.error();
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
  next_index_ = 0;
  last_step_ = statement_.StepOnce();
  if (last_step_ == SqliteStatement::Step::kError) error_ = statement_.error();
  return last_step_ == SqliteStatement::Step::kRow;
}

bool LibraryQuery::QueryAll() {
  counter_.Cancel();
  statement_.Finalize();
  pattern_.clear();
  AttachAnalysis();
  if (!Prepare(SelectSql(kSelectAllSql, ""))) return false;
  BindLimit(1);
  return FirstStep();
}

bool LibraryQuery::QuerySearch(std::string_view text) {
  counter_.Cancel();
  statement_.Finalize();
  pattern_ = "%" + std::string(text) + "%";
  AttachAnalysis();
  if (!Prepare(SelectSql(kSelectSearchSql, ""))) return false;
  BindPattern(statement_);
  BindLimit(4);
  return FirstStep();
}

bool LibraryQuery::QuerySorted(ListColumn column, bool ascending) {
  const LibraryColumn& sorted = kLibraryColumns[column];
  if (!sorted.sortable()) return false;
  counter_.Cancel();
  statement_.Finalize();
  AttachAnalysis();
  const bool search = searching();
  const char* format = search ? (ascending ? kSelectSearchSortedAscSql : kSelectSearchSortedDescSql)
                              : (ascending ? kSelectSortedAscSql : kSelectSortedDescSql);
  // Without the analysis its columns have no values: such a sort keeps the table's order.
  const char* sort_name = sorted.in_table()    ? sorted.name
                          : analysis_attached_ ? sorted.joined_sort
                                               : "NULL";
  if (!Prepare(SelectSql(format, sort_name))) return false;
  if (search) {
    BindPattern(statement_);
    BindLimit(4);
  } else {
    BindLimit(1);
  }
  return FirstStep();
}

void LibraryQuery::CountMatches(MatchCounter::Done done) {
  counter_.Start(pattern_, std::move(done));
}

// A file written before the table had its last columns lacks them: they keep their empty values.
// The joined columns follow the table's.
LibraryRow LibraryQuery::CurrentRow() const {
  LibraryRow row;
  const int joined = analysis_attached_ ? kJoinedColumnCount : 0;
  const int columns = std::min(kTableColumnCount, statement_.ColumnCount() - joined);
  for (int c = 0; c < columns; ++c) row.value(TableColumn(c)) = ColumnValueAt(c);
  for (int j = 0; j < joined; ++j) {
    const int position = columns + j;
    if (statement_.ColumnIsNull(position)) continue;
    row.value(RowValue(kTableColumnCount + j)) = ValueAt(position, kJoinedColumnKinds[j]);
  }
  return row;
}

ColumnValue LibraryQuery::ColumnValueAt(int position) const {
  return ValueAt(position, kTableColumnKinds[position]);
}

ColumnValue LibraryQuery::ValueAt(int position, ValueKind kind) const {
  switch (kind) {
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
  ReadSomeRows(SIZE_MAX, visit);
}

void LibraryQuery::ReadSomeRows(
    size_t count, const std::function<void(size_t index, const LibraryRow& row)>& visit) {
  for (size_t read = 0; read < count && last_step_ == SqliteStatement::Step::kRow; ++read) {
    visit(next_index_++, CurrentRow());
    last_step_ = statement_.StepOnce();
  }
  if (last_step_ == SqliteStatement::Step::kError) error_ = statement_.error();
  if (last_step_ != SqliteStatement::Step::kRow) statement_.Finalize();
}

void LibraryQuery::EndResult() {
  counter_.Cancel();
  statement_.Finalize();
  last_step_ = SqliteStatement::Step::kDone;
}

}  // namespace axo::library
