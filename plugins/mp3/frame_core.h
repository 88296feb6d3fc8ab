// The decoder core under our framing: one whole frame in, one frame of samples out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugins/mp3/mpeg_header.h"

namespace axo::mp3 {

enum class CoreResult {
  kDecoded,
  kUndecodable,  // e.g. main data reaching back before the reservoir: one frame of silence
  kFatal,        // the frame is dropped and the search resumes after its header
};

class FrameCore {
 public:
  virtual ~FrameCore() = default;
  // Decodes the frame with header word `word` and `payload` (frame length minus 4 bytes). On
  // kDecoded appends header.samples_per_frame x header.channels floats, interleaved, to `out`.
  virtual CoreResult Decode(const MpegHeader& header, uint32_t word, const uint8_t* payload,
                            size_t payload_size, std::vector<float>* out) = 0;
  // Forgets the bit reservoir and the filter history.
  virtual void Reset() = 0;
};

}  // namespace axo::mp3
