// Opening the library window on a library of a million rows, from its construction until it has
// been painted on the offscreen platform, against the same on a library of 300 rows (the default
// row limit, so that both lists are full and both count their matches). The goal: no slower.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTreeWidget>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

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

// Notes when a paint has been done (after it, not before it, as an event filter would), and
// whether the watched widget has been painted yet.
class PaintWatchingApplication : public QApplication {
 public:
  using QApplication::QApplication;

  void Watch(const QObject* widget) {
    watched_ = widget;
    painted = false;
  }

  bool notify(QObject* receiver, QEvent* event) override {
    const bool paint = event->type() == QEvent::Paint;
    const bool watched = receiver == watched_;
    const bool handled = QApplication::notify(receiver, event);
    if (paint) {
      last_paint = std::chrono::steady_clock::now();
      painted = painted || watched;
    }
    return handled;
  }

  bool painted = false;
  std::chrono::steady_clock::time_point last_paint;

 private:
  const QObject* watched_ = nullptr;
};

PaintWatchingApplication* application = nullptr;

// Seconds from the window's construction until it has been painted; the count of the rows, which
// begins after that, is waited for untimed, so that no count runs into the next open.
double OpenOnce(const std::string& db_path) {
  axo::library::MediaLibrarySettings settings;
  settings.scanner.db_path = db_path;
  axo::ui::testing::RecordingEngine engine;
  axo::IniStore ini(db_path + ".ini");
  const auto start = std::chrono::steady_clock::now();
  auto window = std::make_unique<axo::ui::LibraryWindow>(
      std::make_unique<axo::library::MediaLibrary>(settings, axo::library::ScanServices()), engine,
      ini, nullptr);
  application->Watch(window->list()->viewport());
  window->resize(1200, 600);
  window->show();
  // Until the list's rows have been painted, and the rest of the window with them.
  while (!application->painted) QApplication::processEvents();
  const double seconds = std::chrono::duration<double>(application->last_paint - start).count();
  // The count of the cut list still comes, after the paint; it ends before the next open.
  const QString counting = QString::fromStdString(axo::ui::CountingLimitNoteText(300));
  while (window->limit_note()->text() == counting) QApplication::processEvents();
  window.reset();
  QApplication::processEvents();
  // A rest, untimed, as between two opens by hand: right after a count of a million rows the
  // next open of either library measures the count's aftermath (caches, clocks) too.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
  PaintWatchingApplication app(argc, argv);
  application = &app;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
