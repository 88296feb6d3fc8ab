#include "library/update_pass.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "library/debug_trace.h"
#include "library/file_stamps.h"
#include "library/library_sql.h"
#include "library/media_walk.h"
#include "library/ordered_reads.h"
#include "library/row_inserter.h"
#include "platform/program_folder.h"

namespace axo::library {
namespace {

struct WalkedFile {
  FileStamp stamp;
  int64_t times_reached = 0;  // a file under two roots, or a root listed twice, has a row for each
};

// Every matching file under the roots, once, in the order of its first visit.
struct Walked {
  std::unordered_map<std::string, WalkedFile> files;
  std::vector<std::string> order;
};

// The stamps of the walked files, stated by several threads: on a warm cache the calls, not
// the disk, take the time. A file that cannot be stated (gone since it was listed) is left out.
void StampFiles(Walked& walked, unsigned threads) {
  std::vector<std::optional<FileStamp>> stamps(walked.order.size());
  std::vector<std::thread> staters;
  const size_t count = std::max<size_t>(1, std::min<size_t>(threads, walked.order.size()));
  for (size_t t = 0; t < count; ++t) {
    staters.emplace_back([&, t] {
      for (size_t i = t; i < walked.order.size(); i += count)
        stamps[i] = StampOfFile(walked.order[i]);
    });
  }
  for (std::thread& stater : staters) stater.join();
  std::vector<std::string> order;
  order.reserve(walked.order.size());
  for (size_t i = 0; i < walked.order.size(); ++i) {
    if (stamps[i]) {
      walked.files.at(walked.order[i]).stamp = *stamps[i];
      order.push_back(std::move(walked.order[i]));
    } else {
      walked.files.erase(walked.order[i]);
    }
  }
  walked.order = std::move(order);
}

Walked WalkRoots(const ScanPassSettings& settings, const std::atomic<bool>& cancel) {
  Walked walked;
  for (const std::string& root : settings.roots) {
    WalkMediaFiles(root, settings.extensions, [&](const std::string& path) {
      auto [file, added] = walked.files.try_emplace(path);
      if (added) walked.order.push_back(path);
      ++file->second.times_reached;
      return !cancel.load();
    });
  }
  StampFiles(walked, std::max(1u, settings.workers));
  return walked;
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
    // The walk waits for the disk, the reading of what is known for the database: side by side.
    std::thread walker([this] {
      if (services_.set_thread_priority) services_.set_thread_priority(settings_.priority_level);
      walked_ = WalkRoots(settings_, cancel_);
    });
    stamps_ = ReadFileStamps(db_);
    row_counts_ = ReadRowCounts(db_);
    walker.join();
    const std::vector<std::string> to_read = FilesToRead();
    for (size_t i = 0; i < to_read.size(); ++i) status_.FileFound();
    if (!Execute(db_, kBeginSql)) return counts_;
    StampWriter writer(db_);
    std::vector<std::string> gone = GoneFiles();
    for (const std::string& path : gone) writer.ForgetStamp(path);
    counts_.files_removed = gone.size();
    gone.insert(gone.end(), to_read.begin(), to_read.end());
    if (!gone.empty()) writer.DeleteRowsOf(gone);
    MatchTimesReached(writer);
    RowInserter inserter(db_);
    const bool read =
        ReadRowsInOrder(to_read, {settings_.workers, settings_.priority_level}, services_, cancel_,
                        [&](size_t index, std::optional<LibraryRow> row) {
                          Replace(writer, inserter, to_read[index], row);
                        });
    return Finish(read);
  }

 private:
  // New files, changed ones, and rows of a whole scan whose stamps no update has stored.
  std::vector<std::string> FilesToRead() const {
    std::vector<std::string> paths;
    for (const std::string& path : walked_.order) {
      const auto known = stamps_.find(path);
      if (known == stamps_.end() || !(known->second == walked_.files.at(path).stamp))
        paths.push_back(path);
    }
    return paths;
  }

  // Files with a stamp or rows that the walk no longer reached.
  std::vector<std::string> GoneFiles() const {
    std::unordered_set<std::string> gone;
    for (const auto& [path, stamp] : stamps_) {
      if (!walked_.files.contains(path)) gone.insert(path);
    }
    for (const auto& [path, count] : row_counts_) {
      if (!walked_.files.contains(path)) gone.insert(path);
    }
    return {gone.begin(), gone.end()};
  }

  // An unchanged file reached more or fewer times than before (a root added twice) gets as many
  // rows as the walk reached it. Changed files are not among them: their rows are gone already.
  void MatchTimesReached(StampWriter& writer) {
    for (const auto& [path, count] : row_counts_) {
      const auto file = walked_.files.find(path);
      if (file == walked_.files.end() || !stamps_.contains(path)) continue;
      if (stamps_.at(path) == file->second.stamp && count != file->second.times_reached)
        writer.SetRowCount(path, count, file->second.times_reached);
    }
  }

  void Replace(StampWriter& writer, RowInserter& inserter, const std::string& path,
               const std::optional<LibraryRow>& row) {
    bool inserted = false;
    if (row) {
      status_.SetFileName(std::string(FileNameOfPath(path)));
      inserted = true;
      for (int64_t t = 0; t < walked_.files.at(path).times_reached; ++t)
        inserted = inserter.Insert(*row) && inserted;
    }
    // A file without a row is stamped too: it is not read again until it changes.
    writer.Store(path, walked_.files.at(path).stamp);
    ++counts_.files_read;
    status_.FileHandled(inserted);
  }

  UpdateCounts Finish(bool read) {
    status_.SetFileName("");
    if (!read) {
      Execute(db_, kRollbackSql);
      status_.SetStatus(kStatusAbort);
      return UpdateCounts{};
    }
    status_.SetStatus(kStatusSaving);
    counts_.committed = Execute(db_, kCommitSql);
    if (!counts_.committed) Execute(db_, kRollbackSql);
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
  StampsByPath stamps_;
  RowCountsByPath row_counts_;
  Walked walked_;
  UpdateCounts counts_;
};

}  // namespace

UpdateCounts RunUpdatePass(SqliteConnection& db, const ScanPassSettings& settings,
                           const ScanServices& services, const std::atomic<bool>& cancel,
                           ScanStatus& status) {
  status.Begin();
  if (!Execute(db, kCreateTableSql) || !Execute(db, kCreateStampsSql)) {
    status.SetStatus(kStatusDone);
    return {};
  }
  return Update(db, settings, services, cancel, status).Run();
}

}  // namespace axo::library
