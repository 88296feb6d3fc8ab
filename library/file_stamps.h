// What a scan or an update remembers of each file it has read: its size, its times and its inode,
// in a table of its own beside `metadata` (which keeps its columns). A file whose stamp is
// unchanged holds what it held when its row was read, so the next update need not read it again.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/sqlite_connection.h"
#include "library/text_store.h"

namespace axo::library {

struct FileStamp {
  int64_t size = 0;
  int64_t mtime_ns = 0;
  // Moves on any change of the content, also one whose modification time was set back (cp -p,
  // rsync -t), and cannot be set by a program.
  int64_t ctime_ns = 0;
  int64_t inode = 0;

  bool operator==(const FileStamp&) const = default;
};

// The file's stamp after following links; none when it cannot be stated.
std::optional<FileStamp> StampOfFile(const std::string& path);
// The stamp of what stat() told.
FileStamp StampOfInfo(const struct stat& info);

inline constexpr const char* kCreateStampsSql =
    "CREATE TABLE IF NOT EXISTS file_stamps (file_path TEXT PRIMARY KEY NOT NULL,"
    "size INTEGER NOT NULL,mtime_ns INTEGER NOT NULL,ctime_ns INTEGER NOT NULL,"
    "inode INTEGER NOT NULL) WITHOUT ROWID;";

struct KnownStamp {
  std::string_view path;
  FileStamp stamp;
};
struct KnownStamps {
  TextStore paths;  // what the stamps' paths view
  std::vector<KnownStamp> stamps;
};
struct RowCount {
  std::string_view path;
  int64_t rows = 0;
};
struct RowCounts {
  TextStore paths;  // what the counts' paths view
  std::vector<RowCount> counts;
};

// Every stamp of the table, ordered by path as std::string compares (SQLite's BINARY order);
// none when there is none or it cannot be read.
KnownStamps ReadFileStamps(SqliteConnection& db);
// How many rows of `metadata` each file path has, in the same order.
RowCounts ReadRowCounts(SqliteConnection& db);

// The stamps of the files a pass read, through one statement prepared once. A failure goes to
// DebugTrace and returns false; it may have rolled the transaction back, as a row's may.
class StampStore {
 public:
  explicit StampStore(SqliteConnection& db);
  bool Store(std::string_view path, const FileStamp& stamp);
  // SQLite's text for the last failure.
  std::string failure() const { return store_.error(); }

 private:
  SqliteStatement store_;
};

// The other statements an update writes with, prepared once. Failures go to DebugTrace and return
// false.
class StampWriter {
 public:
  explicit StampWriter(SqliteConnection& db);
  bool ForgetStamp(std::string_view path);
  // Every row of the paths, in one pass over the table (it has no index to find a path by).
  bool DeleteRowsOf(const std::vector<std::string_view>& paths);
  // Makes the path's rows `count`, copying or deleting rows that are already there (at least one).
  bool SetRowCount(std::string_view path, int64_t have, int64_t count);
  // SQLite's text for the last failure.
  const std::string& failure() const { return failure_; }

 private:
  bool Run(SqliteStatement& statement, std::string_view path, std::optional<int64_t> number);

  SqliteConnection& db_;
  SqliteStatement forget_;
  SqliteStatement mark_;
  SqliteStatement copy_row_;
  SqliteStatement delete_some_;
  std::string failure_;
};

}  // namespace axo::library
