#include <chrono>
#include <cstdio>
#include <thread>

#include "library/library_scanner.h"
#include "library/media_walk.h"
#include "library/scan_services.h"
#include "tools/commands.h"
#include "tools/json_line.h"
#include "tools/library_database.h"
#include "tools/per_file_runner.h"
#include "tools/progress_bar.h"

namespace axo::tool {

int RunScan(const ToolHost& host, const ToolArguments& arguments) {
  const Preferences& preferences = host.preferences();
  library::LibraryScannerSettings settings;
  settings.db_path = LibraryDatabasePath(arguments);
  if (settings.db_path.empty()) {
    std::fprintf(stderr, "axo-tool: no data folder: name the database with --db\n");
    return 1;
  }
  settings.pass.roots = arguments.files.empty() ? preferences.media_library_paths() : arguments.files;
  settings.pass.extensions = library::SplitExtensionList(".flac .mp3");
  settings.pass.workers = library::DefaultScanWorkers();
  settings.pass.priority_level = preferences.disk_io_priority();
  settings.sleep_step_ms = preferences.disk_io_sleepstep();

  const auto start = std::chrono::steady_clock::now();
  library::LibraryScanner scanner(settings, library::PluginHostScanServices());
  if (!scanner.Open()) {
    ReportFileError(settings.db_path, "cannot create the library database");
    return 1;
  }
  scanner.RequestScan();
  ProgressBar bar(1);
  while (scanner.Running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const library::ScanProgress progress = scanner.Progress();
    if (progress.files_found > 0) bar.Report(0, double(progress.files_handled) / double(progress.files_found));
  }
  bar.Clear();
  scanner.Stop();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  JsonLine line;
  line.String("db", settings.db_path).Integer("rows", static_cast<int64_t>(scanner.last_rows())).Number("seconds", seconds);
  return PrintResultLine(line.Text()) ? 0 : 1;
}

}  // namespace axo::tool
