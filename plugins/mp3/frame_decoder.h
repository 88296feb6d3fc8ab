// Our framing around the decoder core: header search, sync confirmation, skip limit, and one
// frame at a time handed to the core.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "plugins/mp3/frame_core.h"
#include "plugins/mp3/mpeg_header.h"

namespace axo::mp3 {

class FrameDecoder {
 public:
  static constexpr int kRequiredSync = 2;
  // Bytes skipped while searching (over the whole stream) before decoding gives up.
  static constexpr int64_t kSkipLimit = 262144;

  explicit FrameDecoder(FrameCore* core) : core_(core) {}

  void Append(const uint8_t* data, size_t size);
  size_t Unread() const { return input_.size() - read_; }
  // Moves the unread bytes to the front once the read offset has passed half of the queue.
  void CompactInput();

  // One decode step: false when the skip limit is passed (the stream ends there). Otherwise it
  // may have found a header, confirmed sync, or decoded one frame into Decoded().
  bool Step();

  bool InSync() const { return sync_count_ >= kRequiredSync; }
  // Header of the current (last accepted) frame; valid once a header was accepted.
  const MpegHeader& Header() const { return header_; }
  bool HasHeader() const { return last_header_ != 0; }
  bool HasPendingPayload() const { return pending_payload_ != 0; }
  int64_t SkippedBytes() const { return skipped_; }

  // Samples at the file rate, interleaved by Header().channels; the caller consumes them.
  std::vector<float>& Decoded() { return decoded_; }

  // Both queues, pending payload, sync state, skip count and core state.
  void Clear();

 private:
  uint32_t WordAt(size_t offset) const { return ReadHeaderWord(input_.data() + offset); }

  FrameCore* core_;
  std::vector<uint8_t> input_;
  size_t read_ = 0;
  std::vector<float> decoded_;
  MpegHeader header_;
  size_t pending_payload_ = 0;
  uint32_t last_header_ = 0;
  int sync_count_ = 0;
  int64_t skipped_ = 0;
  // The read offset stands right after a frame the core took: a header found there without a
  // skipped byte continues the stream and needs no header after it to count.
  bool follows_frame_ = false;
};

}  // namespace axo::mp3
