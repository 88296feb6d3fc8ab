// Opening a 20 MB MP3 whose frame index is cached (the second open) against the first open, which
// scans the whole file and writes the cache. First argument 0: the file stays in the page cache
// (the scan then runs at memory speed); 1: the MP3 and the cache file are evicted from the page
// cache before each open, as after a restart. Second argument 0: the host's default disk settings
// (read-ahead of 3 x 256 KiB, which a cached open never starts); 1: plain 8 KiB reads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench/mp3_bench_inputs.h"
#include "plugins/mp3/cache_location.h"
#include "plugins/mp3/mp3_source.h"

namespace {

bool OpenOnce(const std::string& path, bool small_reads) {
  axo::mp3::Mp3Source source;
  return source.Open(path.c_str(), axo::mp3::bench::Host(small_reads));
}

std::string CachePath(const std::string& path) {
  return axo::mp3::FrameIndexCachePath(axo::mp3::FrameIndexCacheFolder(), path);
}

void Evict(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fdatasync(fd);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

void Prepare(const std::string& path, bool cold, bool forget_cache) {
  if (forget_cache) std::filesystem::remove(CachePath(path));
  if (cold) {
    Evict(path);
    Evict(CachePath(path));
  }
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Ours is the open with the cache; the reference is the first open of the same file.
void BM_Mp3OpenCached(benchmark::State& state) {
  const std::string& path = axo::mp3::bench::TwentyMegabytes();
  const bool cold = state.range(0) == 1;
  const bool small = state.range(1) == 1;
  if (!OpenOnce(path, small)) {
    state.SkipWithError("the 20 MB input does not open");
    return;
  }
  double hit = 0, first = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Prepare(path, cold, true);
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(OpenOnce(path, small));
    const auto t1 = std::chrono::steady_clock::now();
    Prepare(path, cold, false);
    state.ResumeTiming();
    const auto t2 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(OpenOnce(path, small));
    const auto t3 = std::chrono::steady_clock::now();
    first += Seconds(t1 - t0);
    hit += Seconds(t3 - t2);
  }
  state.counters["ratio"] = hit / first;
  std::printf("ratio: %.4f (open with cache / first open, %s, %s)\n", hit / first,
              cold ? "file read from storage" : "file in the page cache",
              small ? "8 KiB reads" : "default read-ahead");
}

void BM_Mp3OpenCached_Reference(benchmark::State& state) {
  const std::string& path = axo::mp3::bench::TwentyMegabytes();
  const bool cold = state.range(0) == 1;
  const bool small = state.range(1) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    Prepare(path, cold, true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(OpenOnce(path, small));
  }
}

BENCHMARK(BM_Mp3OpenCached)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_Mp3OpenCached_Reference)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
