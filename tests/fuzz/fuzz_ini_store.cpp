// The ini store on arbitrary file contents: reading keys, then rewriting one. A write must read
// back as written and leave every other key of the section as it read before.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

#include "platform/ini_store.h"
#include "tests/fuzz/fuzz_input_file.h"

namespace {

constexpr const char* kKeys[] = {"main_wnd_x", "main_wnd_y", "Main_Wnd_W", "library_col0", "x", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the key to write and its value; the rest is the file.
  const std::string path = WriteFuzzInputFile("axo-fuzz-ini", data + 1, size - 1, ".ini");
  if (path.empty()) return 0;
  axo::IniStore store(path);
  int before[std::size(kKeys)];
  for (size_t k = 0; k < std::size(kKeys); ++k) before[k] = store.ReadInt(kKeys[k], -7);
  const size_t written = data[0] % 4;  // one of the first four, all distinct without case
  const int value = static_cast<int>(data[0]) * 1000003 - 128000000;
  store.WriteInt(kKeys[written], value);
  for (size_t k = 0; k < std::size(kKeys); ++k) {
    const int after = store.ReadInt(kKeys[k], -7);
    if (after != (k == written ? value : before[k])) std::abort();
  }
  return 0;
}
