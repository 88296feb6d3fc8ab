#include "library/update_pass.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "library/debug_trace.h"
#include "library/file_stamps.h"
#include "library/library_sql.h"
#include "library/ordered_reads.h"
#include "library/row_inserter.h"
#include "library/stamped_walk.h"
#include "platform/program_folder.h"

namespace axo::library {
namespace {

// As many as the workers that read, up to where more only wait for each other in the kernel.
constexpr unsigned kMostWalkThreads = 8;

// What the walk found against what the database knows, file by file.
struct Plan {
  std::vector<const StampedFile*> to_read;    // new, changed, or rows no update stamped
  std::vector<std::string_view> gone;         // stamps or rows of files the walk no longer reached
  std::vector<std::string_view> stamps_gone;  // of those, the ones with a stamp
  struct Recount {
    std::string_view path;
    int64_t have, want;
  };
  std::vector<Recount> recounts;  // unchanged files reached more or fewer times than before
};

// One pass over the three lists, each ordered by path.
Plan MakePlan(const std::vector<StampedFile>& walked, const std::vector<KnownStamp>& stamps,
              const std::vector<RowCount>& counts) {
  Plan plan;
  size_t w = 0, s = 0, c = 0;
  while (w < walked.size() || s < stamps.size() || c < counts.size()) {
    std::string_view path;
    bool any = false;
    for (const std::string_view* head : {w < walked.size() ? &walked[w].path : nullptr,
                                         s < stamps.size() ? &stamps[s].path : nullptr,
                                         c < counts.size() ? &counts[c].path : nullptr}) {
      if (head && (!any || *head < path)) path = *head;
      any = any || head;
    }
    const StampedFile* file = w < walked.size() && walked[w].path == path ? &walked[w++] : nullptr;
    const KnownStamp* stamp = s < stamps.size() && stamps[s].path == path ? &stamps[s++] : nullptr;
    const int64_t rows = c < counts.size() && counts[c].path == path ? counts[c++].rows : 0;
    if (!file) {
      plan.gone.push_back(path);
      if (stamp) plan.stamps_gone.push_back(path);
    } else if (!stamp || !(stamp->stamp == file->stamp)) {
      plan.to_read.push_back(file);
    } else if (rows > 0 && rows != file->times_reached) {
      plan.recounts.push_back({path, rows, file->times_reached});
    }
  }
  return plan;
}

bool Execute(SqliteConnection& db, const char* sql) {
  if (db.Execute(sql)) return true;
  DebugTrace("cannot execute sql command (%s)\n", db.error().c_str());
  return false;
}

// What the database knows against what the walk found.
class Update {
 public:
  Update(SqliteConnection& db, const ScanPassSettings& settings, const ScanServices& services,
         const std::atomic<bool>& cancel, ScanStatus& status)
      : db_(db), settings_(settings), services_(services), cancel_(cancel), status_(status) {}

  UpdateCounts Run() {
    // The walk, the stamps and the rows' counts side by side: the counts through a connection of
    // their own, as no transaction has begun yet.
    StampedFiles walked;
    std::thread walker([&] {
      const auto prioritise = [this] {
        if (services_.set_thread_priority) services_.set_thread_priority(settings_.priority_level);
      };
      prioritise();
      const StampedWalkSettings walk{std::clamp(settings_.workers, 1u, kMostWalkThreads),
                                     prioritise};
      walked = WalkAndStampMediaFiles(settings_.roots, settings_.extensions, walk, cancel_);
    });
    RowCounts counts;
    bool counted = false;
    std::thread counter([&] {
      SqliteConnection reader;
      counted = reader.Open(db_.path());
      if (counted) counts = ReadRowCounts(reader);
    });
    const KnownStamps stamps = ReadFileStamps(db_);
    counter.join();
    if (!counted) counts = ReadRowCounts(db_);
    walker.join();
    Plan plan = MakePlan(walked.files, stamps.stamps, counts.counts);
    for (size_t i = 0; i < plan.to_read.size(); ++i) status_.FileFound();
    if (!Execute(db_, kBeginSql)) {
      counts_.error = RowsNotStored(db_.error());
      return counts_;
    }
    counts_.files_removed = plan.gone.size();
    if (!ClearWhatChanged(plan)) return Finish(true);
    std::vector<std::string> paths;
    for (const StampedFile* file : plan.to_read) paths.emplace_back(file->path);
    RowInserter inserter(db_);
    StampStore stamps_read(db_);
    const bool read =
        ReadRowsInOrder(paths, {settings_.workers, settings_.priority_level}, services_, cancel_,
                        [&](size_t index, std::optional<LibraryRow> row) {
                          Replace(stamps_read, inserter, *plan.to_read[index], row);
                        });
    return Finish(read);
  }

 private:
  // Drops the stamps and rows of files gone or changed and sets the rows of files reached more or
  // fewer times. False after a failure, which may have ended the transaction.
  bool ClearWhatChanged(Plan& plan) {
    StampWriter writer(db_);
    bool cleared = true;
    for (const std::string_view path : plan.stamps_gone)
      cleared = cleared && writer.ForgetStamp(path);
    // The rows of changed files go with those of gone ones, in one pass over the table.
    for (const StampedFile* file : plan.to_read) plan.gone.push_back(file->path);
    if (!plan.gone.empty()) cleared = cleared && writer.DeleteRowsOf(plan.gone);
    for (const Plan::Recount& recount : plan.recounts)
      cleared = cleared && writer.SetRowCount(recount.path, recount.have, recount.want);
    if (!cleared) failure_ = RowsNotStored(writer.failure());
    return cleared;
  }

  void Replace(StampStore& stamps, RowInserter& inserter, const StampedFile& file,
               const std::optional<LibraryRow>& row) {
    // SQLite may have rolled the transaction back itself (a full disk): after a failure every
    // insert would be committed on its own, so none is tried.
    if (!failure_.empty()) return;
    bool inserted = false;
    if (row) {
      status_.SetFileName(std::string(FileNameOfPath(file.path)));
      inserted = true;
      for (int64_t t = 0; t < file.times_reached && failure_.empty(); ++t) {
        const RowInserter::Result result = inserter.Insert(*row);
        if (result == RowInserter::Result::kFailed) failure_ = RowsNotStored(inserter.failure());
        inserted = result == RowInserter::Result::kInserted && inserted;
      }
    }
    // A file without a row is stamped too: it is not read again until it changes.
    if (failure_.empty() && !stamps.Store(file.path, file.stamp))
      failure_ = RowsNotStored(stamps.failure());
    ++counts_.files_read;
    status_.FileHandled(inserted);
  }

  UpdateCounts Finish(bool read) {
    status_.SetFileName("");
    if (!read || !failure_.empty()) {
      // A rollback after SQLite's own finds no transaction; that is no failure.
      Execute(db_, kRollbackSql);
      status_.SetStatus(read ? kStatusFailed : kStatusAbort);
      UpdateCounts nothing;
      if (read) nothing.error = failure_;
      return nothing;
    }
    status_.SetStatus(kStatusSaving);
    counts_.committed = Execute(db_, kCommitSql);
    if (!counts_.committed) {
      counts_.error = RowsNotStored(db_.error());
      Execute(db_, kRollbackSql);
    }
    SqliteStatement count = db_.Prepare("SELECT count(*) FROM metadata;");
    if (count.StepOnce() == SqliteStatement::Step::kRow)
      counts_.rows = size_t(count.ColumnInt64(0));
    status_.SetStatus(kStatusDone);
    return counts_;
  }

  SqliteConnection& db_;
  const ScanPassSettings& settings_;
  const ScanServices& services_;
  const std::atomic<bool>& cancel_;
  ScanStatus& status_;
  UpdateCounts counts_;
  std::string failure_;  // the first row that could not be stored, why
};

}  // namespace

UpdateCounts RunUpdatePass(SqliteConnection& db, const ScanPassSettings& settings,
                           const ScanServices& services, const std::atomic<bool>& cancel,
                           ScanStatus& status) {
  status.Begin();
  if (!Execute(db, kCreateTableSql) || !Execute(db, kCreateStampsSql)) {
    status.SetStatus(kStatusFailed);
    UpdateCounts nothing;
    nothing.error = RowsNotStored(db.error());
    return nothing;
  }
  return Update(db, settings, services, cancel, status).Run();
}

}  // namespace axo::library
