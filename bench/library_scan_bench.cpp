// A whole library scan of 2,000 small tagged files (1,000 MP3 with ID3v2.3 and ID3v1, 1,000 FLAC
// with Vorbis comments, in 20 folders) through the real plug-ins into a new axo.db, against
// mutagen reading the same tags and stream facts in one Python process. Each iteration starts
// with an empty frame-index cache, as a first scan does. The files stay in the page cache for
// both. BM_LibraryScanOneWorker shows what the parallel readers add.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "library/library_scanner.h"
#include "library/media_walk.h"
#include "library/scan_services.h"
#include "platform/message_box.h"
#include "plugin_host/plugin_host.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/plugins/mp3/mp3_fixture.h"

namespace {

namespace t = axo::mp3::testing;
constexpr int kFolders = 20;
constexpr int kFilesPerFormatAndFolder = 50;
constexpr int kFiles = kFolders * kFilesPerFormatAndFolder * 2;

struct Library {
  axo::fixtures::TempDir dir;
  std::string music = dir.File("music");
  std::string cache = dir.File("cache");
  std::string list = dir.File("files.txt");

  Library() {
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    t::LameOptions lame;
    lame.seconds = 1.0;
    const t::Bytes audio = t::EncodeWithLame(lame);
    std::string paths;
    for (int f = 0; f < kFolders; ++f) {
      const std::string folder = music + "/folder" + std::to_string(f);
      std::filesystem::create_directories(folder);
      for (int i = 0; i < kFilesPerFormatAndFolder; ++i) {
        const std::string n = std::to_string(f * 100 + i);
        const t::Bytes tag = t::Id3v2Tag(
            3, {{"TIT2", t::TextFrameBody(0, t::Latin1("Title " + n))},
                {"TPE1", t::TextFrameBody(0, t::Latin1("Artist " + n))},
                {"TALB", t::TextFrameBody(0, t::Latin1("Album"))},
                {"TCON", t::TextFrameBody(0, t::Latin1("(17)"))},
                {"COMM", t::TextFrameBody(0, t::Latin1(std::string("eng\0comment", 11)))}});
        const std::string mp3 = folder + "/song" + n + ".mp3";
        axo::fixtures::WriteFileBytes(
            mp3, t::Concat({tag, audio, t::Id3v1Tag({"v1", "v1", "", "1999", "", 3, 12})}));
        axo::fixtures::FlacFixtureOptions flac;
        flac.seconds = 1.0;
        flac.comments = {"TITLE=Title " + n, "ARTIST=Artist " + n, "ALBUM=Album", "GENRE=Rock",
                         "DESCRIPTION=comment"};
        const std::string flac_path = folder + "/song" + n + ".flac";
        axo::fixtures::WriteFlacFixture(flac_path, flac);
        paths += mp3 + "\n" + flac_path + "\n";
      }
    }
    axo::fixtures::WriteTextFile(list, paths);
    axo::RecordingMessageBoxes boxes;
    if (!axo::LoadPluginsFromFolder(AXO_EXT_DIR "/", boxes)) std::abort();
  }
};

const Library& Files() {
  static const Library library;
  return library;
}

// Seconds of one whole scan; the rows it committed in `rows`.
double ScanOnce(const Library& library, unsigned workers, size_t* rows) {
  std::filesystem::remove_all(library.cache);
  axo::library::LibraryScannerSettings settings;
  settings.db_path = library.dir.File("axo.db");
  settings.pass.roots = {library.music};
  settings.pass.extensions = axo::library::SplitExtensionList(".flac .mp3");
  settings.pass.workers = workers;
  axo::library::LibraryScanner scanner(settings, axo::library::PluginHostScanServices());
  const auto start = std::chrono::steady_clock::now();
  scanner.Open();
  scanner.RequestScan();
  while (scanner.Running()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  scanner.Stop();
  *rows = scanner.last_rows();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunScans(benchmark::State& state, unsigned workers) {
  const Library& library = Files();
  size_t rows = 0;
  for (auto _ : state) state.SetIterationTime(ScanOnce(library, workers, &rows));
  if (rows != kFiles) state.SkipWithError("the scan missed files");
  state.counters["files_per_s"] =
      benchmark::Counter(kFiles, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_LibraryScan(benchmark::State& state) {
  RunScans(state, axo::library::DefaultScanWorkers());
}
void BM_LibraryScanOneWorker(benchmark::State& state) { RunScans(state, 1); }

// mutagen reading what our scan reads (bench/mutagen_scan.py); the loop's own time, without the
// interpreter's start.
void BM_LibraryScan_Reference(benchmark::State& state) {
  const Library& library = Files();
  // Debian's interpreter, the one python3-mutagen installs into.
  const std::string command = "/usr/bin/python3 " AXO_MUTAGEN_SCAN " " + library.list;
  for (auto _ : state) {
    FILE* out = popen(command.c_str(), "r");
    double seconds = 0;
    int read = 0;
    const bool ok = out && std::fscanf(out, "%lf %d", &seconds, &read) == 2;
    if (out) pclose(out);
    if (!ok || read != kFiles) {
      state.SkipWithError("mutagen did not read every file (is python3-mutagen installed?)");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["files_per_s"] =
      benchmark::Counter(kFiles, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_LibraryScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibraryScan_Reference)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LibraryScanOneWorker)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
