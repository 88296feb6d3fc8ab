#include "bench/mp3_bench_inputs.h"

#include <cstdio>
#include <cstdlib>

#include "tests/fixtures/fixture_files.h"
#include "tests/plugins/mp3/mp3_fixture.h"

namespace axo::mp3::bench {
namespace {

double DeviceRate() { return 44100.0; }
void ReadMode(int* mode, int* size, int* count) {
  *mode = 2;
  *size = 262144;
  *count = 3;
}
void SmallReadMode(int* mode, int* size, int* count) {
  *mode = 0;
  *size = 8192;
  *count = 1;
}

fixtures::TempDir& Dir() {
  static fixtures::TempDir dir;
  static const bool cache_home = [] {
    return ::setenv("XDG_CACHE_HOME", dir.path().c_str(), 1) == 0;
  }();
  (void)cache_home;
  return dir;
}

std::string Encode(const char* name, double seconds, const std::vector<std::string>& args,
                   int repeat) {
  testing::LameOptions options;
  options.seconds = seconds;
  options.args = args;
  const testing::Bytes once = testing::EncodeWithLame(options);
  testing::Bytes bytes;
  for (int i = 0; i < repeat; ++i) bytes.insert(bytes.end(), once.begin(), once.end());
  const std::string path = Dir().File(name);
  if (once.empty() || !fixtures::WriteFileBytes(path, bytes))
    std::fprintf(stderr, "cannot make %s\n", name);
  return path;
}

}  // namespace

const std::string& FiveMinutes320() {
  static const std::string path = Encode("five-minutes.mp3", 300.0, {"-b", "320"}, 1);
  return path;
}

const std::string& TwentyMegabytes() {
  static const std::string path = Encode("twenty-mb.mp3", 63.0, {"-b", "320"}, 8);
  return path;
}

const std::string& Folder() { return Dir().path(); }

HostServices Host(bool small_reads) {
  Dir();
  HostServices host;
  host.device_samplerate = DeviceRate;
  host.disk_read_mode = small_reads ? SmallReadMode : ReadMode;
  return host;
}

}  // namespace axo::mp3::bench
