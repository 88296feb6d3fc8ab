#include "engine/streaming_copy.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace axo {

void CopyStreaming(const double* from, size_t count, double* to) {
  size_t i = 0;
#if defined(__SSE2__)
  // Streaming stores want 16-byte addresses.
  if (count > 0 && reinterpret_cast<uintptr_t>(to) % 16 != 0) {
    to[0] = from[0];
    i = 1;
  }
  for (; i + 2 <= count; i += 2) _mm_stream_pd(to + i, _mm_loadu_pd(from + i));
  // They are weakly ordered: the fence puts them before the stores that publish the block.
  _mm_sfence();
#endif
  for (; i < count; ++i) to[i] = from[i];
}

}  // namespace axo
