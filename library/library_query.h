// The query side of the library: its own connection to the database and one current result,
// read row by row. User-interface thread (or one thread of axo-tool).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "library/library_columns.h"
#include "library/library_row.h"
#include "library/match_counter.h"
#include "library/sqlite_connection.h"

namespace axo::library {

class LibraryQuery {
 public:
  // `limit` is bound unchanged: 0 gives no rows, a negative value no limit. `analysis_db` (may be
  // ""): the analysis store, whose findings the joined columns show once it exists and reads as
  // AXO's; without it they are empty, and the queries are the table's alone.
  LibraryQuery(std::string db_path, int64_t limit, std::string analysis_db = "");

  // Opens the file (created with the empty table when missing). False when it cannot be opened
  // or the table cannot be created; every query then gives no row.
  bool Open();
  void Close();
  bool is_open() const { return db_.is_open(); }

  // Each returns true when the first step gave a row.
  bool QueryAll();
  // Title, artist or album like "%" + text + "%": the text as typed, "%" and "_" act as wildcards,
  // letters of any script match ignoring case (LikeIgnoringCase).
  bool QuerySearch(std::string_view text);
  // Sorted by a column that has a sort name (not "#"), keeping the search of the last query.
  bool QuerySorted(ListColumn column, bool ascending);

  // Reads every row of the current result from the current one on, with its index, then ends
  // the result. A step that fails ends the reading there (error() says why).
  void ReadRows(const std::function<void(size_t index, const LibraryRow& row)>& visit);
  // The same for at most `count` rows; the result stays open while rows are left, and the next
  // call goes on where this one stopped (the index too).
  void ReadSomeRows(size_t count,
                    const std::function<void(size_t index, const LibraryRow& row)>& visit);
  bool has_more_rows() const { return last_step_ == SqliteStatement::Step::kRow; }
  // Ends the current result, read or not: an open one would keep an update from committing.
  void EndResult();

  // How many rows the last query matched, the limit aside (a sort matches what its search did),
  // counted on a thread of the query's own without handing any row out: `done` is called there
  // with the count (-1 on failure), unless a query, EndResult or Close came first. Leaves the
  // current result alone.
  void CountMatches(MatchCounter::Done done);

  // Why the last query, or the reading of its rows, failed: SQLite's text ("database disk image is
  // malformed"), "" when nothing failed. A failed query gives no row; its rows so far are not all.
  const std::string& error() const { return error_; }

  bool searching() const { return !pattern_.empty(); }
  int64_t limit() const { return limit_; }

 private:
  bool Prepare(const std::string& sql);
  // Attaches the analysis store when it can be read now and is not attached yet.
  void AttachAnalysis();
  // The statement of the table alone (`table_sql`), or with the analysis joined in its place.
  std::string SelectSql(const char* table_sql, const char* sort_name) const;
  void BindLimit(int index);
  void BindPattern(SqliteStatement& statement);
  bool FirstStep();
  LibraryRow CurrentRow() const;
  ColumnValue ValueAt(int position, ValueKind kind) const;
  ColumnValue ColumnValueAt(int position) const;

  const std::string db_path_;
  const int64_t limit_;
  const std::string analysis_db_;
  bool analysis_attached_ = false;
  SqliteConnection db_;
  SqliteStatement statement_;
  SqliteStatement::Step last_step_ = SqliteStatement::Step::kDone;
  size_t next_index_ = 0;  // of the result's next row
  std::string pattern_;    // bound without copying: kept until the result ends
  std::string error_;
  MatchCounter counter_{db_path_};
};

}  // namespace axo::library
