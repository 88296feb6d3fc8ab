// M3U reading on arbitrary bytes, and our writing of what it read: the list we write must read
// back as the same entries, whatever the file held.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "library/playlist_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto entries = axo::library::ParsePlaylist(bytes, "/lists");
  const auto again =
      axo::library::ParsePlaylist(axo::library::FormatPlaylist(entries), "/elsewhere");
  if (again != entries) std::abort();
  return 0;
}
