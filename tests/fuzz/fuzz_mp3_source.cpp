// The whole MP3 source on arbitrary file contents: opening (tags, frame index, probe), reading to
// the end through the buffered reader with resampling, and a seek on the way.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "plugins/mp3/mp3_source.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the host's answers; the rest is the file.
  const axo::HostServices host = fuzz_host::FromSelector(data[0]);
  const std::string path = WriteFuzzInputFile("axo-fuzz-mp3", data + 1, size - 1, ".mp3");
  if (path.empty()) return 0;
  auto source = std::make_unique<axo::mp3::Mp3Source>();
  if (!source->Open(path.c_str(), host)) return 0;
  if (!std::isfinite(source->GetLength()) || source->GetLength() < 0) std::abort();
  std::vector<double> buffer(4096);
  for (int call = 0; call < 2000; ++call) {
    const int count = call % 2 == 0 ? 4096 : 1 + static_cast<int>(data[call % size] % 64);
    const int n = source->ReadSamples(buffer.data(), count);
    if (n < 0 || n > count) std::abort();
    if (n == 0) break;
    if (call == 3) source->Seek(source->GetLength() / 2);
  }
  return 0;
}
