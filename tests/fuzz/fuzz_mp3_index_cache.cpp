// The "RIDX" frame-index cache reader on arbitrary cache files. The MP3 file's size and time are
// taken from the input's own header fields (or slightly off), so valid-looking files get deep.
#include <cstdint>
#include <string>

#include "plugins/common/byte_order.h"
#include "plugins/mp3/index_cache_file.h"
#include "tests/fuzz/fuzz_input_file.h"

using namespace axo::mp3;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = WriteFuzzInputFile("axo-fuzz-ridx", data, size);
  if (path.empty()) return 0;
  FileStatus mp3;
  if (size >= 12) {
    mp3.modified = axo::ReadLe32(data + 4);
    mp3.size = axo::ReadLe32(data + 8) + (size % 3 == 0 ? 1 : 0);
  }
  axo::BufferedReader reader;
  CacheContents contents;
  if (OpenIndexCache(path, mp3, &reader, &contents)) {
    uint8_t first[4];
    reader.SetPosition(kCacheHeaderSize);
    reader.Read(first, 4);
  }
  return 0;
}
