// The update of a library of 20,000 small tagged files (10,000 MP3, 10,000 FLAC in 100 folders)
// through the real plug-ins: with nothing changed, against a whole scan of the same files; after
// 100 files changed, against reading just those 100 files through the plug-ins with the same
// workers. The goals: an unchanged update within 0.3 s and 0.1 of a scan; the 100 changed within
// 0.1 s of reading them (the counter "beyond_reading_s"). The files stay in the page cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "library/library_scanner.h"
#include "library/media_walk.h"
#include "library/ordered_reads.h"
#include "library/scan_services.h"
#include "platform/message_box.h"
#include "plugin_host/plugin_host.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/plugins/mp3/mp3_fixture.h"

namespace {

namespace t = axo::mp3::testing;
using axo::library::PassKind;
constexpr int kFolders = 100;
constexpr int kPerFormatAndFolder = 100;
constexpr int kFiles = kFolders * kPerFormatAndFolder * 2;
constexpr int kChanged = 100;

struct Library {
  axo::fixtures::TempDir dir;
  std::string music = dir.File("music");
  std::vector<std::string> changed;  // every 200th file

  Library() {
    ::setenv("XDG_CACHE_HOME", dir.File("cache").c_str(), 1);
    t::LameOptions lame;
    lame.seconds = 0.2;
    const t::Bytes audio = t::EncodeWithLame(lame);
    axo::fixtures::FlacFixtureOptions flac;
    flac.seconds = 0.2;
    flac.comments = {"TITLE=Title", "ARTIST=Artist", "ALBUM=Album", "GENRE=Rock"};
    const std::string flac_model = dir.File("model.flac");
    axo::fixtures::WriteFlacFixture(flac_model, flac);
    const std::vector<uint8_t> flac_bytes = axo::fixtures::ReadFileBytes(flac_model);
    for (int f = 0; f < kFolders; ++f) {
      const std::string folder = music + "/folder" + std::to_string(f);
      std::filesystem::create_directories(folder);
      for (int i = 0; i < kPerFormatAndFolder; ++i) {
        const std::string n = std::to_string(f * kPerFormatAndFolder + i);
        const t::Bytes tag = t::Id3v2Tag(3, {{"TIT2", t::TextFrameBody(0, t::Latin1("Title " + n))},
                                             {"TPE1", t::TextFrameBody(0, t::Latin1("Artist"))}});
        const std::string mp3 = folder + "/song" + n + ".mp3";
        axo::fixtures::WriteFileBytes(mp3, t::Concat({tag, audio}));
        const std::string flac_path = folder + "/song" + n + ".flac";
        axo::fixtures::WriteFileBytes(flac_path, flac_bytes);
        if (i == 0) changed.push_back(mp3);
      }
    }
    axo::RecordingMessageBoxes boxes;
    if (!axo::LoadPluginsFromFolder(AXO_EXT_DIR "/", boxes)) std::abort();
  }

  axo::library::LibraryScannerSettings Settings() const {
    axo::library::LibraryScannerSettings settings;
    settings.db_path = dir.File("axo.db");
    settings.pass.roots = {music};
    settings.pass.extensions = axo::library::SplitExtensionList(".flac .mp3");
    settings.pass.workers = axo::library::DefaultScanWorkers();
    return settings;
  }
};

Library& Files() {
  static Library library;
  return library;
}

// Seconds of one pass of `kind` through the scanner, as the player runs it.
double Pass(const Library& library, PassKind kind, size_t* rows) {
  axo::library::LibraryScanner scanner(library.Settings(), axo::library::PluginHostScanServices());
  const auto start = std::chrono::steady_clock::now();
  scanner.Open(kind);
  scanner.RequestScan();
  while (scanner.Running()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  scanner.Stop();
  *rows = scanner.last_rows();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Touch(const std::vector<std::string>& paths, int64_t second) {
  const timespec times[2] = {{second, 0}, {second, 0}};
  for (const std::string& path : paths) utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// An update from a library the update itself wrote, so that every stamp is known. Once: the
// whole scans that forget the stamps run last.
void Prepare(const Library& library) {
  static bool prepared = false;
  if (std::exchange(prepared, true)) return;
  size_t rows = 0;
  Pass(library, PassKind::kUpdate, &rows);
}

void BM_LibraryUpdateUnchanged(benchmark::State& state) {
  Library& library = Files();
  Prepare(library);
  size_t rows = 0;
  for (auto _ : state) state.SetIterationTime(Pass(library, PassKind::kUpdate, &rows));
  if (rows != kFiles) state.SkipWithError("the update lost rows");
}

// A whole scan of the same library.
void BM_LibraryUpdateUnchanged_Reference(benchmark::State& state) {
  Library& library = Files();
  size_t rows = 0;
  for (auto _ : state) state.SetIterationTime(Pass(library, PassKind::kScan, &rows));
  if (rows != kFiles) state.SkipWithError("the scan missed files");
}

double ReadChanged(const Library& library) {
  const axo::library::ScanServices services = axo::library::PluginHostScanServices();
  const std::atomic<bool> cancel{false};
  size_t read = 0;
  const auto start = std::chrono::steady_clock::now();
  axo::library::ReadRowsInOrder(library.changed, {library.Settings().pass.workers, 0}, services,
                                cancel, [&](size_t, auto row) { read += row ? 1 : 0; });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return read == library.changed.size() ? seconds : -1;
}

void BM_LibraryUpdate100Changed(benchmark::State& state) {
  Library& library = Files();
  Prepare(library);
  size_t rows = 0;
  double updating = 0, reading = 0;
  int64_t second = 1'000'000'000;
  for (auto _ : state) {
    Touch(library.changed, ++second);
    const double seconds = Pass(library, PassKind::kUpdate, &rows);
    state.SetIterationTime(seconds);
    updating += seconds;
    reading += ReadChanged(library);
  }
  if (rows != kFiles) state.SkipWithError("the update lost rows");
  state.counters["beyond_reading_s"] = (updating - reading) / double(state.iterations());
}

// Reading the 100 changed files alone, through the plug-ins with the same workers.
void BM_LibraryUpdate100Changed_Reference(benchmark::State& state) {
  Library& library = Files();
  for (auto _ : state) {
    const double seconds = ReadChanged(library);
    if (seconds < 0) {
      state.SkipWithError("a changed file did not read");
      break;
    }
    state.SetIterationTime(seconds);
  }
}

BENCHMARK(BM_LibraryUpdateUnchanged)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibraryUpdate100Changed)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_LibraryUpdate100Changed_Reference)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
// As many iterations as the update's, so that bench.sh pairs the two by name.
BENCHMARK(BM_LibraryUpdateUnchanged_Reference)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
