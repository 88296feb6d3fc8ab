// The kinds of fact analysis.db keeps: each read and written with its file's identity.
#include <cmath>

#include "analysis/analysis_store.h"

namespace axo::analysis {
namespace {

using library::SqliteStatement;

constexpr const char* kFindAnalysisSql =
    "SELECT b.bpm, b.first_beat_seconds, k.key FROM beat_grids b JOIN musical_keys k"
    " ON k.path = b.path AND k.size = b.size AND k.mtime_ns = b.mtime_ns"
    " WHERE b.path = ?1 AND b.size = ?2 AND b.mtime_ns = ?3";
constexpr const char* kSaveGridSql =
    "INSERT OR REPLACE INTO beat_grids(path, size, mtime_ns, bpm, first_beat_seconds)"
    " VALUES(?1, ?2, ?3, ?4, ?5)";
// The Camelot code and place on the wheel beside the key: the library's Key column shows the one
// and sorts by the other without knowing the keys.
constexpr const char* kSaveKeySql =
    "INSERT OR REPLACE INTO musical_keys(path, size, mtime_ns, key, camelot, camelot_order)"
    " VALUES(?1, ?2, ?3, ?4, ?5, ?6)";
constexpr const char* kFindLoudnessSql =
    "SELECT mode_flags, momentary_max, shortterm_max, integrated, loudness_range, sample_peak,"
    " true_peak FROM loudness WHERE path = ?1 AND size = ?2 AND mtime_ns = ?3";
constexpr const char* kSaveLoudnessSql =
    "INSERT OR REPLACE INTO loudness(path, size, mtime_ns, mode_flags, momentary_max,"
    " shortterm_max, integrated, loudness_range, sample_peak, true_peak)"
    " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";

// The statement with the identity bound to ?1..?3; not valid when that failed.
SqliteStatement WithIdentity(library::SqliteConnection& db, const char* sql,
                             const FileIdentity& file) {
  SqliteStatement statement = db.Prepare(sql);
  if (!statement.BindText(1, file.path) || !statement.BindInt64(2, file.size) ||
      !statement.BindInt64(3, file.mtime_ns)) {
    statement.Finalize();
  }
  return statement;
}

// A figure that is not a finite number (none measured) is kept as NULL.
bool BindFigure(SqliteStatement& statement, int index, double value) {
  return std::isfinite(value) ? statement.BindDouble(index, value) : statement.BindNull(index);
}

double ColumnFigure(const SqliteStatement& statement, int column) {
  return statement.ColumnIsNull(column) ? LoudnessFigures::kNone : statement.ColumnDouble(column);
}

// The statement of `sql` on its row for `file`; not valid when there is none.
SqliteStatement FindRow(library::SqliteConnection& db, const char* sql, const FileIdentity& file) {
  SqliteStatement statement = WithIdentity(db, sql, file);
  if (statement.valid() && statement.StepOnce() != SqliteStatement::Step::kRow)
    statement.Finalize();
  return statement;
}

bool Done(SqliteStatement& statement) {
  return statement.valid() && statement.StepOnce() == SqliteStatement::Step::kDone;
}

}  // namespace

bool AnalysisStore::InTransaction(const std::function<bool()>& save) {
  if (!db_.is_open() || !db_.Execute("BEGIN IMMEDIATE")) return false;
  if (save() && db_.Execute("COMMIT")) return true;
  db_.Execute("ROLLBACK");
  return false;
}

std::optional<TrackAnalysis> AnalysisStore::FindAnalysis(const FileIdentity& file) {
  std::lock_guard lock(lock_);
  const SqliteStatement statement = FindRow(db_, kFindAnalysisSql, file);
  if (!statement.valid()) return std::nullopt;
  TrackAnalysis analysis;
  const double bpm = statement.ColumnDouble(0);
  // Whatever else a row may hold (a file edited by hand) reads as no grid.
  if (!statement.ColumnIsNull(0) && bpm > 0 && std::isfinite(bpm) &&
      std::isfinite(statement.ColumnDouble(1))) {
    analysis.grid = BeatGrid{bpm, statement.ColumnDouble(1)};
  }
  analysis.key = KeyFromName(statement.ColumnText(2));
  return analysis;
}

bool AnalysisStore::SaveAnalysis(const FileIdentity& file, const TrackAnalysis& analysis) {
  std::lock_guard lock(lock_);
  return InTransaction([&] {
    SqliteStatement grid = WithIdentity(db_, kSaveGridSql, file);
    const bool bound = analysis.grid ? grid.BindDouble(4, analysis.grid->bpm) &&
                                           grid.BindDouble(5, analysis.grid->first_beat_seconds)
                                     : grid.BindNull(4) && grid.BindNull(5);
    SqliteStatement key = WithIdentity(db_, kSaveKeySql, file);
    const bool key_bound = analysis.key ? key.BindText(4, KeyName(*analysis.key)) &&
                                              key.BindText(5, CamelotCode(*analysis.key)) &&
                                              key.BindInt64(6, CamelotOrder(*analysis.key))
                                        : key.BindNull(4) && key.BindNull(5) && key.BindNull(6);
    return bound && key_bound && Done(grid) && Done(key);
  });
}

std::optional<LoudnessFigures> AnalysisStore::FindLoudness(const FileIdentity& file) {
  std::lock_guard lock(lock_);
  const SqliteStatement statement = FindRow(db_, kFindLoudnessSql, file);
  if (!statement.valid()) return std::nullopt;
  LoudnessFigures figures;
  figures.mode_flags = static_cast<int>(statement.ColumnInt64(0));
  figures.momentary_max = ColumnFigure(statement, 1);
  figures.shortterm_max = ColumnFigure(statement, 2);
  figures.integrated = ColumnFigure(statement, 3);
  figures.loudness_range = ColumnFigure(statement, 4);
  figures.sample_peak = ColumnFigure(statement, 5);
  figures.true_peak = ColumnFigure(statement, 6);
  return figures;
}

bool AnalysisStore::SaveLoudness(const FileIdentity& file, const LoudnessFigures& figures) {
  std::lock_guard lock(lock_);
  return InTransaction([&] {
    SqliteStatement statement = WithIdentity(db_, kSaveLoudnessSql, file);
    const double values[] = {figures.momentary_max,  figures.shortterm_max, figures.integrated,
                             figures.loudness_range, figures.sample_peak,   figures.true_peak};
    bool bound = statement.BindInt64(4, figures.mode_flags);
    for (int i = 0; i < 6; ++i) bound = bound && BindFigure(statement, 5 + i, values[i]);
    return bound && Done(statement);
  });
}

}  // namespace axo::analysis
