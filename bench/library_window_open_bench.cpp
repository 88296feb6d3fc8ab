// Opening the library window on a library of a million rows, from its construction to its first
// paint on the offscreen platform, against the same on a library of 300 rows (the default row
// limit, so that both lists are full and both count their matches). The goal: no slower.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTreeWidget>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "library/library_sql.h"
#include "library/media_library.h"
#include "library/sqlite_connection.h"
#include "platform/ini_store.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/ui/recording_engine.h"
#include "ui/count_texts.h"
#include "ui/library_window.h"

namespace {

// A library of `rows` rows made by SQLite itself, as a scan would leave it.
std::string MakeLibrary(const axo::fixtures::TempDir& dir, int rows) {
  const std::string path = dir.File("axo-" + std::to_string(rows) + ".db");
  axo::library::SqliteConnection db;
  const std::string fill =
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
      std::to_string(rows) +
      ") INSERT INTO metadata SELECT 'MP3', 'song ' || i, 'artist ' || (i % 5000), "
      "'album ' || (i % 20000), 60.0 + i % 300, 'Genre', 44100.0, 'song' || i || '.mp3', "
      "'/music/folder' || (i / 1000) || '/song' || i || '.mp3', '.mp3', 5000000 + i, '' FROM n;";
  if (!db.Open(path) || !db.Execute(axo::library::kCreateTableSql) || !db.Execute("BEGIN;") ||
      !db.Execute(fill.c_str()) || !db.Execute("COMMIT;")) {
    std::abort();
  }
  return path;
}

struct Libraries {
  axo::fixtures::TempDir dir;
  std::string small = MakeLibrary(dir, 300);
  std::string million = MakeLibrary(dir, 1'000'000);
};

const Libraries& Files() {
  static const Libraries libraries;
  return libraries;
}

// Notes the first paint of the list's rows.
class FirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    painted = painted || event->type() == QEvent::Paint;
    return false;
  }
  bool painted = false;
};

// Seconds from the window's construction to the first paint of its list; the count of the rows
// is waited for, untimed.
double OpenOnce(const std::string& db_path) {
  axo::library::MediaLibrarySettings settings;
  settings.scanner.db_path = db_path;
  axo::ui::testing::RecordingEngine engine;
  axo::IniStore ini(db_path + ".ini");
  FirstPaint paint;
  const auto start = std::chrono::steady_clock::now();
  auto window = std::make_unique<axo::ui::LibraryWindow>(
      std::make_unique<axo::library::MediaLibrary>(settings, axo::library::ScanServices()), engine,
      ini, nullptr);
  window->list()->viewport()->installEventFilter(&paint);
  window->resize(1200, 600);
  window->show();
  while (!paint.painted) QApplication::processEvents();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The count of the cut list still comes, after the paint; it ends before the next open.
  const QString counting = QString::fromStdString(axo::ui::CountingLimitNoteText(300));
  while (window->limit_note()->text() == counting) QApplication::processEvents();
  window.reset();
  QApplication::processEvents();
  // The count of a million rows has run through the processor's caches: each open starts from
  // caches as cold, whatever ran before it.
  static std::vector<char> flush(size_t(64) << 20);
  for (size_t i = 0; i < flush.size(); i += 64) flush[i] = char(flush[i] + 1);
  return seconds;
}

void Open(benchmark::State& state, const std::string& db_path) {
  OpenOnce(db_path);  // Qt's first window loads fonts and styles
  for (auto _ : state) state.SetIterationTime(OpenOnce(db_path));
}

void BM_LibraryWindowOpenMillionRows(benchmark::State& state) { Open(state, Files().million); }
// The same window on 300 rows.
void BM_LibraryWindowOpenMillionRows_Reference(benchmark::State& state) {
  Open(state, Files().small);
}

BENCHMARK(BM_LibraryWindowOpenMillionRows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK(BM_LibraryWindowOpenMillionRows_Reference)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
