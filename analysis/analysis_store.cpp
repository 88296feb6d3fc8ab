#include "analysis/analysis_store.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace axo::analysis {
namespace {

constexpr const char* kSchemaSql =
    "CREATE TABLE beat_grids(path TEXT PRIMARY KEY, size INTEGER NOT NULL,"
    " mtime_ns INTEGER NOT NULL, bpm REAL, first_beat_seconds REAL);"
    "CREATE TABLE musical_keys(path TEXT PRIMARY KEY, size INTEGER NOT NULL,"
    " mtime_ns INTEGER NOT NULL, key TEXT, camelot TEXT, camelot_order INTEGER);"
    "CREATE TABLE loudness(path TEXT PRIMARY KEY, size INTEGER NOT NULL,"
    " mtime_ns INTEGER NOT NULL, mode_flags INTEGER NOT NULL, momentary_max REAL,"
    " shortterm_max REAL, integrated REAL, loudness_range REAL, sample_peak REAL, true_peak REAL);";

// Hot cues came after the first files were made: a file gets the table when it is opened, and an
// AXO that knows no hot cues uses the file as before.
constexpr const char* kCuesTableSql =
    "CREATE TABLE IF NOT EXISTS hot_cues(path TEXT NOT NULL, number INTEGER NOT NULL,"
    " size INTEGER NOT NULL, mtime_ns INTEGER NOT NULL, length_seconds REAL NOT NULL,"
    " seconds REAL NOT NULL, loop_end_seconds REAL, loop_beats REAL, PRIMARY KEY(path, number))";

// Every table a file of this version has, as the queries name them.
constexpr const char* kTablesSql =
    "SELECT b.path, b.size, b.mtime_ns, b.bpm, b.first_beat_seconds, k.key, k.camelot,"
    " k.camelot_order, l.mode_flags,"
    " l.momentary_max, l.shortterm_max, l.integrated, l.loudness_range, l.sample_peak,"
    " l.true_peak FROM beat_grids b, musical_keys k, loudness l LIMIT 0";

bool ReadInteger(library::SqliteConnection& db, const char* sql, int64_t* value) {
  library::SqliteStatement statement = db.Prepare(sql);
  if (statement.StepOnce() != library::SqliteStatement::Step::kRow) return false;
  *value = statement.ColumnInt64(0);
  return true;
}

bool IsOk(library::SqliteConnection& db, const char* sql) {
  library::SqliteStatement statement = db.Prepare(sql);
  if (!statement.valid()) return false;
  const auto step = statement.StepOnce();
  if (step == library::SqliteStatement::Step::kError) return false;
  // quick_check answers "ok" or the list of what is wrong.
  return step == library::SqliteStatement::Step::kDone || statement.ColumnText(0) == "ok";
}

// path + ".damaged-YYYYMMDD-HHMMSS", with a number added should that exist.
std::string AsideName(const std::string& path) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local);
  const std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  std::error_code ignored;
  for (int n = 2; std::filesystem::exists(name, ignored); ++n)
    name = base + "-" + std::to_string(n);
  return name;
}

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace

AnalysisStore::OpenResult AnalysisStore::Open(const std::string& path, std::string* message) {
  std::lock_guard lock(lock_);
  const std::string name = FileName(path);
  const Check check = OpenAndCheck(path);
  if (check == Check::kOurs) return OpenResult::kOpened;
  if (check == Check::kNewer) {
    *message = name +
               " was written by a newer version of AXO and is left as it is; tempo and "
               "key are not kept";
    return OpenResult::kUnusable;
  }
  std::error_code error;
  const std::string aside = AsideName(path);
  if (!std::filesystem::exists(path, error) || !SetAside(path, aside)) {
    *message = name + " cannot be opened; tempo and key are not kept";
    return OpenResult::kUnusable;
  }
  if (OpenAndCheck(path) != Check::kOurs) {
    *message = name + " could not be read and was set aside as " + FileName(aside) +
               ", but a new one cannot be made; tempo and key are not kept";
    return OpenResult::kUnusable;
  }
  *message = name + " could not be read and was set aside as " + FileName(aside) +
             "; tracks will be analysed again";
  return OpenResult::kSetAside;
}

bool AnalysisStore::is_open() const {
  std::lock_guard lock(lock_);
  return db_.is_open();
}

AnalysisStore::Check AnalysisStore::OpenAndCheck(const std::string& path) {
  if (!db_.Open(path)) return Check::kDamaged;
  // A writer in another process holds the file for a moment at most.
  db_.Execute("PRAGMA busy_timeout = 5000");
  Check check = CheckFile();
  if (check == Check::kEmpty) check = CreateSchema() ? Check::kOurs : Check::kDamaged;
  // Readers and one writer at once, across processes.
  if (check == Check::kOurs && !db_.Execute("PRAGMA journal_mode = WAL")) check = Check::kDamaged;
  // Without it (a file that cannot be written) only the cues are not kept.
  if (check == Check::kOurs) db_.Execute(kCuesTableSql);
  if (check != Check::kOurs) db_.Close();
  return check;
}

AnalysisStore::Check AnalysisStore::CheckFile() {
  int64_t application = 0, version = 0, objects = 0;
  if (!ReadInteger(db_, "PRAGMA application_id", &application) ||
      !ReadInteger(db_, "PRAGMA user_version", &version) ||
      !ReadInteger(db_, "SELECT count(*) FROM sqlite_master", &objects)) {
    return Check::kDamaged;
  }
  if (application == 0 && objects == 0 && version == 0) return Check::kEmpty;
  if (application != kApplicationId) return Check::kDamaged;
  if (version > kSchemaVersion) return Check::kNewer;
  if (version < kSchemaVersion || !IsOk(db_, "PRAGMA quick_check") || !IsOk(db_, kTablesSql))
    return Check::kDamaged;
  return Check::kOurs;
}

bool AnalysisStore::CreateSchema() {
  static const std::string kStampSql = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                       "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
  // Another process may be making it at the same moment: whichever writes first makes it.
  if (!db_.Execute("BEGIN IMMEDIATE")) return false;
  int64_t objects = -1;
  const bool made = ReadInteger(db_, "SELECT count(*) FROM sqlite_master", &objects) &&
                    (objects > 0 || db_.Execute(kSchemaSql)) && db_.Execute(kStampSql.c_str()) &&
                    db_.Execute("COMMIT");
  if (!made) db_.Execute("ROLLBACK");
  return made && CheckFile() == Check::kOurs;
}

bool AnalysisStore::SetAside(const std::string& path, const std::string& aside) {
  std::error_code error;
  std::filesystem::rename(path, aside, error);
  if (error) return false;
  // A journal left beside the damaged file belongs to it, not to the new one.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::error_code ignored;
    if (std::filesystem::exists(path + suffix, ignored))
      std::filesystem::rename(path + suffix, aside + suffix, ignored);
  }
  return true;
}

}  // namespace axo::analysis
