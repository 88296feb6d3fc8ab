// The hot cues analysis.db keeps per file: one row per cue, keyed by the file's canonical path
// (not its whole identity: a file that changed may keep them, see saved_cues.h).
#include <cmath>

#include "analysis/analysis_store.h"

namespace axo::analysis {
namespace {

using library::SqliteStatement;

constexpr const char* kFindCuesSql =
    "SELECT size, mtime_ns, length_seconds, number, seconds, loop_end_seconds, loop_beats"
    " FROM hot_cues WHERE path = ?1 AND typeof(number) = 'integer'"
    " AND typeof(seconds) IN ('integer', 'real') AND typeof(length_seconds) IN ('integer', 'real')"
    " AND typeof(loop_end_seconds) IN ('null', 'integer', 'real')"
    " AND typeof(loop_beats) IN ('null', 'integer', 'real') ORDER BY number";
constexpr const char* kDropCuesSql = "DELETE FROM hot_cues WHERE path = ?1";
constexpr const char* kSaveCueSql =
    "INSERT INTO hot_cues(path, number, size, mtime_ns, length_seconds, seconds,"
    " loop_end_seconds, loop_beats) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";

// A row edited by hand or damaged reads as no cue (the query leaves out what holds no numbers).
bool Usable(const SavedCue& cue) {
  return cue.number >= 1 && cue.number <= 8 && std::isfinite(cue.seconds) && cue.seconds >= 0 &&
         std::isfinite(cue.loop_end_seconds) && std::isfinite(cue.loop_beats) &&
         cue.loop_beats >= 0;
}

SavedCue CueOfRow(const SqliteStatement& row) {
  SavedCue cue;
  cue.number = static_cast<int>(row.ColumnInt64(3));
  cue.seconds = row.ColumnDouble(4);
  cue.loop_end_seconds = row.ColumnIsNull(5) ? -1.0 : row.ColumnDouble(5);
  cue.loop_beats = row.ColumnIsNull(6) ? 0.0 : row.ColumnDouble(6);
  return cue;
}

}  // namespace

std::optional<SavedCues> AnalysisStore::FindCues(const std::string& path) {
  std::lock_guard lock(lock_);
  if (!db_.is_open()) return std::nullopt;
  SqliteStatement statement = db_.Prepare(kFindCuesSql);
  if (!statement.BindText(1, path)) return std::nullopt;
  SavedCues saved;
  saved.file.path = path;
  bool found = false;
  while (statement.StepOnce() == SqliteStatement::Step::kRow) {
    found = true;
    saved.file.size = statement.ColumnInt64(0);
    saved.file.mtime_ns = statement.ColumnInt64(1);
    saved.length_seconds = statement.ColumnDouble(2);
    const SavedCue cue = CueOfRow(statement);
    if (Usable(cue)) saved.cues.push_back(cue);
  }
  if (!found) return std::nullopt;
  return saved;
}

bool AnalysisStore::SaveCues(const SavedCues& saved) {
  std::lock_guard lock(lock_);
  return InTransaction([&] {
    SqliteStatement drop = db_.Prepare(kDropCuesSql);
    if (!drop.BindText(1, saved.file.path) || drop.StepOnce() != SqliteStatement::Step::kDone)
      return false;
    for (const SavedCue& cue : saved.cues) {
      SqliteStatement row = db_.Prepare(kSaveCueSql);
      const bool bound =
          row.BindText(1, saved.file.path) && row.BindInt64(2, cue.number) &&
          row.BindInt64(3, saved.file.size) && row.BindInt64(4, saved.file.mtime_ns) &&
          row.BindDouble(5, saved.length_seconds) && row.BindDouble(6, cue.seconds) &&
          (cue.loop_end_seconds >= 0 ? row.BindDouble(7, cue.loop_end_seconds) : row.BindNull(7)) &&
          row.BindDouble(8, cue.loop_beats);
      if (!bound || row.StepOnce() != SqliteStatement::Step::kDone) return false;
    }
    return true;
  });
}

}  // namespace axo::analysis
