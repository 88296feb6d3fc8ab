#include "library/file_stamps.h"

#include <sys/stat.h>

#include <algorithm>

#include "library/debug_trace.h"

namespace axo::library {
namespace {

int64_t Nanoseconds(const timespec& time) {
  return int64_t(time.tv_sec) * 1'000'000'000 + int64_t(time.tv_nsec);
}

SqliteStatement PrepareTraced(SqliteConnection& db, const char* sql) {
  SqliteStatement statement = db.Prepare(sql);
  if (!statement.valid()) DebugTrace("cannot prepare statement %s\n", sql);
  return statement;
}

// The paths whose rows go, in a table of the connection's own that the file never holds.
constexpr const char* kCreateMarkedSql =
    "CREATE TEMP TABLE IF NOT EXISTS marked_paths (file_path TEXT PRIMARY KEY) WITHOUT ROWID;";
constexpr const char* kMarkSql = "INSERT OR IGNORE INTO temp.marked_paths VALUES (?1);";

SqliteStatement PrepareMarking(SqliteConnection& db) {
  if (!db.Execute(kCreateMarkedSql))
    DebugTrace("cannot execute sql command (%s)\n", db.error().c_str());
  return PrepareTraced(db, kMarkSql);
}

}  // namespace

std::optional<FileStamp> StampOfFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return StampOfInfo(info);
}

FileStamp StampOfInfo(const struct stat& info) {
  return FileStamp{int64_t(info.st_size), Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim),
                   int64_t(info.st_ino)};
}

KnownStamps ReadFileStamps(SqliteConnection& db) {
  KnownStamps known;
  SqliteStatement select = db.Prepare(
      "SELECT file_path,size,mtime_ns,ctime_ns,inode FROM file_stamps ORDER BY file_path;");
  while (select.StepOnce() == SqliteStatement::Step::kRow) {
    known.paths.Add(select.ColumnText(0));
    known.stamps.push_back({{},
                            FileStamp{select.ColumnInt64(1), select.ColumnInt64(2),
                                      select.ColumnInt64(3), select.ColumnInt64(4)}});
  }
  for (size_t i = 0; i < known.stamps.size(); ++i) known.stamps[i].path = known.paths[i];
  return known;
}

RowCounts ReadRowCounts(SqliteConnection& db) {
  // Sorted and counted here: SQLite's GROUP BY sorts through a temporary table of its own, which
  // takes five times as long.
  RowCounts counted;
  SqliteStatement select = db.Prepare("SELECT file_path FROM metadata;");
  while (select.StepOnce() == SqliteStatement::Step::kRow) counted.paths.Add(select.ColumnText(0));
  std::vector<std::string_view> paths(counted.paths.size());
  for (size_t i = 0; i < paths.size(); ++i) paths[i] = counted.paths[i];
  std::sort(paths.begin(), paths.end());
  for (const std::string_view path : paths) {
    if (counted.counts.empty() || counted.counts.back().path != path)
      counted.counts.push_back({path, 0});
    ++counted.counts.back().rows;
  }
  return counted;
}

StampStore::StampStore(SqliteConnection& db)
    : store_(PrepareTraced(db,
                           "INSERT OR REPLACE INTO file_stamps (file_path,size,mtime_ns,ctime_ns,"
                           "inode) VALUES (?1, ?2, ?3, ?4, ?5);")) {}

bool StampStore::Store(std::string_view path, const FileStamp& stamp) {
  const bool ok = store_.BindText(1, path) && store_.BindInt64(2, stamp.size) &&
                  store_.BindInt64(3, stamp.mtime_ns) && store_.BindInt64(4, stamp.ctime_ns) &&
                  store_.BindInt64(5, stamp.inode) &&
                  store_.StepOnce() == SqliteStatement::Step::kDone;
  if (!ok) DebugTrace("cannot insert statement %s\n", store_.error().c_str());
  store_.Reset();
  return ok;
}

StampWriter::StampWriter(SqliteConnection& db)
    : db_(db),
      forget_(PrepareTraced(db, "DELETE FROM file_stamps WHERE file_path = ?1;")),
      mark_(PrepareMarking(db)),
      copy_row_(PrepareTraced(
          db, "INSERT INTO metadata SELECT * FROM metadata WHERE file_path = ?1 LIMIT 1;")),
      delete_some_(PrepareTraced(db,
                                 "DELETE FROM metadata WHERE rowid IN (SELECT rowid FROM metadata "
                                 "WHERE file_path = ?1 LIMIT ?2);")) {}

bool StampWriter::Run(SqliteStatement& statement, std::string_view path,
                      std::optional<int64_t> number) {
  bool ok = statement.BindText(1, path) && (!number || statement.BindInt64(2, *number)) &&
            statement.StepOnce() == SqliteStatement::Step::kDone;
  if (!ok) {
    failure_ = statement.error();
    DebugTrace("cannot insert statement %s\n", failure_.c_str());
  }
  statement.Reset();
  return ok;
}

bool StampWriter::ForgetStamp(std::string_view path) { return Run(forget_, path, std::nullopt); }

bool StampWriter::DeleteRowsOf(const std::vector<std::string_view>& paths) {
  bool ok = db_.Execute("DELETE FROM temp.marked_paths;");
  for (const std::string_view path : paths) ok = Run(mark_, path, std::nullopt) && ok;
  ok = db_.Execute(
           "DELETE FROM metadata WHERE file_path IN (SELECT file_path FROM temp.marked_paths);") &&
       ok;
  if (!ok) {
    if (failure_.empty()) failure_ = db_.error();
    DebugTrace("cannot execute sql command (%s)\n", db_.error().c_str());
  }
  return ok;
}

bool StampWriter::SetRowCount(std::string_view path, int64_t have, int64_t count) {
  if (have > count) return Run(delete_some_, path, have - count);
  bool ok = true;
  for (int64_t c = have; c < count; ++c) ok = Run(copy_row_, path, std::nullopt) && ok;
  return ok;
}

}  // namespace axo::library
