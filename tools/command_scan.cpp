#include <chrono>
#include <cstdio>
#include <thread>

#include "library/library_scanner.h"
#include "library/scan_services.h"
#include "plugin_host/plugin_host.h"
#include "settings_from_preferences/library_settings_from_preferences.h"
#include "tools/commands.h"
#include "tools/json_line.h"
#include "tools/library_database.h"
#include "tools/per_file_runner.h"
#include "tools/progress_bar.h"
#include "tools/scan_roots.h"

namespace axo::tool {

int RunScan(const ToolHost& host, const ToolArguments& arguments) {
  library::LibraryScannerSettings settings =
      LibrarySettingsFromPreferences(host.preferences(), LibraryDatabasePath(arguments),
                                     InputFileExtensions())
          .scanner;
  if (settings.db_path.empty()) {
    std::fprintf(stderr, "axo-tool: no data folder: name the database with --db\n");
    return 1;
  }
  if (!arguments.files.empty()) settings.pass.roots = arguments.files;
  if (!CheckScanRoots(settings.pass.roots)) return 1;

  const auto start = std::chrono::steady_clock::now();
  library::LibraryScanner scanner(settings, library::PluginHostScanServices());
  if (!scanner.Open(arguments.update ? library::PassKind::kUpdate : library::PassKind::kScan)) {
    ReportFileError(settings.db_path, scanner.last_error());
    return 1;
  }
  scanner.RequestScan();
  ProgressBar bar(1);
  while (scanner.Running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const library::ScanProgress progress = scanner.Progress();
    if (progress.files_found > 0)
      bar.Report(0, double(progress.files_handled) / double(progress.files_found));
  }
  bar.Clear();
  scanner.Stop();
  // Rows that could not be stored: the table holds none of this scan's.
  if (!scanner.last_error().empty()) {
    ReportFileError(settings.db_path, scanner.last_error());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  JsonLine line;
  line.String("db", settings.db_path).Integer("rows", static_cast<int64_t>(scanner.last_rows()));
  if (arguments.update) {
    const library::UpdateCounts counts = scanner.last_update();
    line.Integer("read", static_cast<int64_t>(counts.files_read))
        .Integer("removed", static_cast<int64_t>(counts.files_removed));
  }
  line.Number("seconds", seconds);
  return PrintResultLine(line.Text()) ? 0 : 1;
}

}  // namespace axo::tool
