// The FLAC source (decoding, seeking, resampling) and the tag reader on arbitrary file contents.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugins/flac/flac_format.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the host's answers; the rest is the file.
  const axo::HostServices host = fuzz_host::FromSelector(data[0]);
  const std::string path = WriteFuzzInputFile("axo-fuzz-flac", data + 1, size - 1, ".flac");
  if (path.empty()) return 0;

  if (std::unique_ptr<axo::MediaSource> source{axo::flac::CreateFlacSource(path.c_str(), host)}) {
    std::vector<double> buffer(4096);
    for (int call = 0; call < 2000 && source->ReadSamples(buffer.data(), 4096) > 0; ++call) {
      if (call == 3) source->Seek(source->GetLength() / 2);
    }
  }
  if (std::unique_ptr<axo::TagReader> tags{axo::flac::CreateFlacTagReader(path.c_str(), host)}) {
    volatile const char* title = tags->GetTitle();
    (void)title;
  }
  return 0;
}
