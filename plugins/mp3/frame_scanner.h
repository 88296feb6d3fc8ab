// One pass over a whole MP3 file that finds the byte offset of every frame and the trims of the
// first frame's Xing/Info/LAME header.
#pragma once

#include <cstdint>

#include "platform/buffered_reader.h"

namespace axo::mp3 {

// Receives the offsets in file order.
class FrameOffsetSink {
 public:
  virtual ~FrameOffsetSink() = default;
  virtual void Add(int64_t offset) = 0;
};

struct Trims {
  int32_t start = 0;
  int32_t end = 0;
};

struct ScanResult {
  int64_t frame_count = 0;
  Trims trims;
};

// Reads `reader` from offset 0 in 32768-byte reads (skipping an ID3v2 tag at the start). Counts the
// frames that end by the end of the audio (where an APEv2 or ID3v1 tag at the end begins), as the
// source delivers them.
ScanResult ScanFrames(BufferedReader* reader, FrameOffsetSink* sink);

// The trims from a first frame of `frame_length` bytes at `frame`; fields outside the frame are
// not read.
Trims TrimsFromFirstFrame(const uint8_t* frame, int frame_length);

}  // namespace axo::mp3
