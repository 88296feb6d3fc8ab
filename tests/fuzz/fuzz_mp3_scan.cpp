// The frame-index scan over arbitrary file bytes: it reads them through a buffered reader, as a
// source's opening does, and every offset it records must lie inside the file, in rising order.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/buffered_reader.h"
#include "plugins/mp3/frame_scanner.h"
#include "tests/fuzz/fuzz_input_file.h"

using namespace axo::mp3;

namespace {

class CheckingSink : public FrameOffsetSink {
 public:
  explicit CheckingSink(int64_t size) : size_(size) {}
  void Add(int64_t offset) override {
    if (offset <= previous_ || offset >= size_) std::abort();
    previous_ = offset;
  }

 private:
  int64_t size_;
  int64_t previous_ = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteFuzzInputFile("axo-fuzz-scan", data, size);
  axo::BufferedReader reader;
  if (path.empty() || !reader.Open(path.c_str(), 0, 8192, 1)) return 0;
  CheckingSink sink(static_cast<int64_t>(size));
  ScanFrames(&reader, &sink);
  return 0;
}
