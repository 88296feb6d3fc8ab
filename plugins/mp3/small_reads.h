// The reader that serves the few small reads at the head and the tail of an MP3 file (tags, the
// first frames) while opening it.
#pragma once

#include "platform/buffered_reader.h"

namespace axo::mp3 {

// `reader` itself when it reads small pieces on the calling thread (as on the library scanner's
// threads): the file is then opened once. Otherwise `own`, opened on `path` as a plain reader of
// `buffer_size` bytes, so that the read-ahead or the large buffer of `reader` does not fetch
// megabytes of audio for a few kilobytes. Null when `own` cannot be opened.
BufferedReader* ReaderForSmallReads(BufferedReader& reader, const char* path, int buffer_size,
                                    BufferedReader& own);

}  // namespace axo::mp3
