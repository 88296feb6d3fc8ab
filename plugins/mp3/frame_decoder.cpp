#include "plugins/mp3/frame_decoder.h"

#include <cstring>

namespace axo::mp3 {

void FrameDecoder::Append(const uint8_t* data, size_t size) {
  input_.insert(input_.end(), data, data + size);
}

void FrameDecoder::CompactInput() {
  if (read_ * 2 <= input_.size()) return;
  input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(read_));
  read_ = 0;
}

bool FrameDecoder::Step() {
  if (skipped_ > kSkipLimit) return false;

  if (pending_payload_ == 0) {
    while (Unread() > 4) {
      const uint32_t word = WordAt(read_);
      MpegHeader parsed;
      if ((last_header_ != 0 && !AreConsistent(word, last_header_)) ||
          !ParseHeader(word, &parsed)) {
        sync_count_ = 0;
        follows_frame_ = false;
        ++read_;
        if (skipped_ > kSkipLimit) return false;
        ++skipped_;
        continue;
      }
      sync_count_ = 1;
      read_ += 4;
      last_header_ = word;
      header_ = parsed;
      pending_payload_ = static_cast<size_t>(parsed.payload);
      break;
    }
  }
  if (pending_payload_ == 0 || Unread() < pending_payload_) return true;

  if (sync_count_ < kRequiredSync) {
    // A frame that does not continue the stream counts only when the header after it agrees; too
    // little data to look counts as agreeing. A continuing frame is whole and consistent already,
    // so the last one before a tag or trailing bytes is not lost.
    if (!follows_frame_ && Unread() >= pending_payload_ + 4 &&
        !AreConsistent(WordAt(read_ + pending_payload_), last_header_)) {
      pending_payload_ = 0;
      return true;
    }
    sync_count_ = kRequiredSync;
  }

  const CoreResult result =
      core_->Decode(header_, last_header_, input_.data() + read_, pending_payload_, &decoded_);
  if (result == CoreResult::kFatal) {
    pending_payload_ = 0;  // not consumed: the search resumes right after the header
    follows_frame_ = false;
    return true;
  }
  if (result == CoreResult::kUndecodable) {
    decoded_.resize(
        decoded_.size() + static_cast<size_t>(header_.samples_per_frame) * header_.channels, 0.0f);
  }
  read_ += pending_payload_;
  pending_payload_ = 0;
  follows_frame_ = true;
  return true;
}

void FrameDecoder::Clear() {
  input_.clear();
  read_ = 0;
  decoded_.clear();
  header_ = MpegHeader();
  pending_payload_ = 0;
  last_header_ = 0;
  sync_count_ = 0;
  skipped_ = 0;
  follows_frame_ = false;
  core_->Reset();
}

}  // namespace axo::mp3
