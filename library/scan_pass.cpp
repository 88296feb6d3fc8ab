#include "library/scan_pass.h"

#include <algorithm>
#include <optional>
#include <thread>

#include "library/debug_trace.h"
#include "library/library_sql.h"
#include "library/media_walk.h"
#include "library/ordered_work.h"
#include "library/row_inserter.h"
#include "library/row_reading.h"
#include "platform/program_folder.h"

namespace axo::library {
namespace {

// Paths waiting or being read per worker: enough to keep every worker busy while the inserter
// waits for a slow file, few enough that memory stays flat on any library.
constexpr size_t kWindowPerWorker = 32;

void Trace(const char* format, const std::string& text) { DebugTrace(format, text.c_str()); }

void Execute(SqliteConnection& db, const char* sql) {
  if (!db.Execute(sql)) Trace("cannot execute sql command (%s)\n", db.error());
}

}  // namespace

unsigned DefaultScanWorkers() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

size_t RunScanPass(SqliteConnection& db, const ScanPassSettings& settings,
                   const ScanServices& services, const std::atomic<bool>& cancel,
                   ScanStatus& status) {
  status.Begin();
  RowInserter inserter(db);
  Execute(db, kBeginSql);

  const unsigned workers = std::max(1u, settings.workers);
  OrderedWork work(kWindowPerWorker * workers);
  auto prioritise = [&] {
    if (services.set_thread_priority) services.set_thread_priority(settings.priority_level);
  };
  std::thread walker([&] {
    prioritise();
    WalkControl control;
    control.cancel = &cancel;
    control.folder_entered = [&] { status.FolderWalked(); };
    for (const std::string& root : settings.roots) {
      bool go_on = true;
      const auto push = [&](const std::string& path) {
        status.FileFound();
        return go_on = work.Push(path);
      };
      WalkMediaFiles(root, settings.extensions, push, control);
      if (!go_on || cancel.load()) break;
    }
    // The inserter may be waiting for a file this walk will never find: a cancel wakes it.
    if (cancel.load()) {
      work.Cancel();
    } else {
      work.EndOfInput();
    }
  });
  std::vector<std::thread> readers;
  for (unsigned i = 0; i < workers; ++i) {
    readers.emplace_back([&] {
      prioritise();
      if (services.prepare_reading_thread) services.prepare_reading_thread();
      size_t place = 0;
      std::string path;
      while (!cancel.load() && work.Take(&place, &path))
        work.Complete(place, ReadLibraryRow(path, services));
    });
  }

  size_t rows = 0;
  std::optional<LibraryRow> row;
  while (!cancel.load() && work.Next(&row)) {
    bool inserted = false;
    if (row) {
      status.SetFileName(std::string(FileNameOfPath(row->text("file_path"))));
      inserted = inserter.Insert(*row);
      rows += inserted ? 1 : 0;
    }
    status.FileHandled(inserted);
  }
  work.Cancel();
  walker.join();
  for (std::thread& reader : readers) reader.join();

  status.SetFileName("");
  if (cancel.load()) {
    Execute(db, kRollbackSql);
    status.SetStatus(kStatusAbort);
    return 0;
  }
  status.SetStatus(kStatusSaving);
  const bool committed = db.Execute(kCommitSql);
  if (!committed) Trace("cannot execute sql command (%s)\n", db.error());
  status.SetStatus(kStatusDone);
  return committed ? rows : 0;
}

}  // namespace axo::library
