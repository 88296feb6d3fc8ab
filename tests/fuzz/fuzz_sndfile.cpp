// The sndfile source (libsndfile over the buffered reader, the WAV size repair, decoding, seeking,
// resampling) and the tag reader (RIFF, AIFF and Ogg comment walking) on arbitrary file contents.
// An open given up after its work budget counts as a failure.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/cpu_budget_call.h"
#include "plugins/sndfile/sndfile_format.h"
#include "tests/fuzz/fuzz_host.h"
#include "tests/fuzz/fuzz_input_file.h"

// libsndfile 1.2 does not free the Vorbis state when it refuses a damaged Ogg Vorbis header: a
// leak of the library's, not of ours. Matched by module (as in tests/lsan-suppressions.txt), since
// without a symbolizer the frame has no function name.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the host's answers (bits 0-3) and the extension (bits 4-6); the rest
  // is the file.
  const axo::HostServices host = fuzz_host::FromSelector(data[0]);
  const std::string extension(
      axo::sndfile::kExtensions[(data[0] >> 4) % std::size(axo::sndfile::kExtensions)]);
  const std::string path =
      WriteFuzzInputFile("axo-fuzz-sndfile", data + 1, size - 1, extension.c_str());
  if (path.empty()) return 0;

  if (std::unique_ptr<axo::MediaSource> source{
          axo::sndfile::CreateSndfileSource(path.c_str(), host)}) {
    std::vector<double> buffer(4096);
    for (int call = 0; call < 2000 && source->ReadSamples(buffer.data(), 4096) > 0; ++call) {
      if (call == 3) source->Seek(source->GetLength() / 2);
    }
  }
  if (std::unique_ptr<axo::TagReader> tags{
          axo::sndfile::CreateSndfileTagReader(path.c_str(), host)}) {
    volatile const char* title = tags->GetTitle();
    (void)title;
  }
  // The plug-in survives an open that libsndfile never finishes by giving it up; for the fuzzer
  // that is a finding all the same (a damaged header to keep from libsndfile).
  if (axo::AbandonedCpuBudgetCalls() > 0) {
    std::fprintf(stderr, "libsndfile's open of this input ran past its work budget\n");
    std::abort();
  }
  return 0;
}
