// Our MP3 framing over libmpg123 on arbitrary bytes, fed in pieces as the source feeds it, and
// the trims read from a first frame.
#include <cstdint>

#include "plugins/mp3/frame_decoder.h"
#include "plugins/mp3/frame_scanner.h"
#include "plugins/mp3/mpg123_core.h"

using namespace axo::mp3;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TrimsFromFirstFrame(data, static_cast<int>(size > 1 << 20 ? 1 << 20 : size));
  Mpg123Core core;
  FrameDecoder decoder(&core);
  size_t fed = 0;
  for (int guard = 0; guard < 100000; ++guard) {
    if (decoder.Unread() < 4096 && fed < size) {
      const size_t piece = size - fed < 4096 ? size - fed : 4096;
      decoder.Append(data + fed, piece);
      fed += piece;
    }
    const size_t unread = decoder.Unread();
    const size_t decoded = decoder.Decoded().size();
    if (!decoder.Step()) break;
    if (fed == size && unread == decoder.Unread() && decoded == decoder.Decoded().size()) break;
    decoder.CompactInput();
    decoder.Decoded().clear();
  }
  return 0;
}
