#include "plugins/mp3/small_reads.h"

namespace axo::mp3 {
namespace {

// A refill of this size costs about as much as a read of a few kilobytes from the page cache.
constexpr int64_t kSmallFill = 65536;

}  // namespace

BufferedReader* ReaderForSmallReads(BufferedReader& reader, const char* path, int buffer_size,
                                    BufferedReader& own) {
  if (reader.ReadsAtMost(kSmallFill)) return &reader;
  return own.Open(path, 0, buffer_size, 1) ? &own : nullptr;
}

}  // namespace axo::mp3
