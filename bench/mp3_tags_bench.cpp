// Reading the tags of 1,000 small tagged MP3 files with our tag reader, against libmpg123 parsing
// the same ID3 tags (open, read up to the first frame, ask for the tags). Argument 0: the host's
// default disk settings (a read-ahead thread and 3 x 256 KiB buffers per file); 1: plain 8 KiB
// reads.
#include <benchmark/benchmark.h>
#include <mpg123.h>

#include <string>
#include <vector>

#include "bench/mp3_bench_inputs.h"
#include "plugins/mp3/mp3_tag_reader.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/plugins/mp3/mp3_fixture.h"

namespace {

namespace t = axo::mp3::testing;

const std::vector<std::string>& Files() {
  static const std::vector<std::string> files = [] {
    std::vector<std::string> paths;
    const t::Bytes audio = t::SilentFrames({}, 20);
    for (int i = 0; i < 1000; ++i) {
      const std::string n = std::to_string(i);
      const t::Bytes tag = t::Id3v2Tag(
          3,
          {{"TIT2", t::TextFrameBody(0, t::Latin1("Title " + n))},
           {"TPE1",
            t::TextFrameBody(1, t::Concat({{0xFF, 0xFE}, t::Utf16(u"Artist \u00e9", false)}))},
           {"TALB", t::TextFrameBody(3, t::Latin1("Album"))},
           {"TCON", t::TextFrameBody(0, t::Latin1("(17)"))},
           {"COMM", t::TextFrameBody(0, t::Latin1(std::string("XXX\0comment", 11)))}},
          0, 256);
      paths.push_back(axo::mp3::bench::Folder() + "/tagged" + n + ".mp3");
      axo::fixtures::WriteFileBytes(
          paths.back(), t::Concat({tag, audio, t::Id3v1Tag({"v1", "v1", "", "1999", "", 3, 12})}));
    }
    return paths;
  }();
  return files;
}

void BM_Mp3Tags(benchmark::State& state) {
  const auto& files = Files();
  const axo::HostServices host = axo::mp3::bench::Host(state.range(0) == 1);
  for (auto _ : state) {
    for (const std::string& path : files) {
      axo::mp3::Mp3TagReader reader;
      benchmark::DoNotOptimize(reader.Open(path.c_str(), host));
      benchmark::DoNotOptimize(reader.GetTitle());
    }
  }
  state.counters["files_per_second"] = benchmark::Counter(
      static_cast<double>(files.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Mp3Tags_Reference(benchmark::State& state) {
  const auto& files = Files();
  for (auto _ : state) {
    for (const std::string& path : files) {
      mpg123_handle* mh = mpg123_new(nullptr, nullptr);
      mpg123_param(mh, MPG123_FLAGS, MPG123_QUIET, 0);
      if (mpg123_open(mh, path.c_str()) == MPG123_OK) {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(mh, &rate, &channels, &encoding);
        mpg123_id3v1* v1 = nullptr;
        mpg123_id3v2* v2 = nullptr;
        mpg123_id3(mh, &v1, &v2);
        benchmark::DoNotOptimize(v2);
        mpg123_close(mh);
      }
      mpg123_delete(mh);
    }
  }
  state.counters["files_per_second"] = benchmark::Counter(
      static_cast<double>(files.size()), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_Mp3Tags)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mp3Tags_Reference)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
