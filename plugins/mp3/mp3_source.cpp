#include "plugins/mp3/mp3_source.h"

#include <algorithm>

#include "plugins/common/creation.h"
#include "plugins/mp3/small_reads.h"
#include "plugins/mp3/tag_location.h"

namespace axo::mp3 {
namespace {

constexpr int64_t kFeedSize = 4096;

}  // namespace

Mp3Source::~Mp3Source() { ReleaseFrameIndex(frame_index_); }

bool Mp3Source::Open(const char* path, const HostServices& host) {
  if (!OpenFile(path, host) || !core_.IsReady()) return false;
  // The tags and the probe need a few kilobytes. Through the read-ahead of `reader_` they would
  // start it at the head and the tail of the file: with a cached or shared frame index that would
  // cost more than the rest of the opening, and the library scanner opens sources only to ask for
  // their length.
  BufferedReader own_probe_reader;
  BufferedReader* probe = ReaderForSmallReads(reader_, path, kFeedSize, own_probe_reader);
  if (probe == nullptr) return false;
  start_offset_ = 0;
  end_offset_ = probe->GetSize();
  const TagLocation tags = LocateTagsIn(probe);
  if (tags.tags_found >= 1) {
    start_offset_ = tags.start;
    end_offset_ = tags.end;
  }

  reader_.SetPosition(0);
  frame_index_ = GetFrameIndex(path, &reader_);
  const bool usable = frame_index_->HasUsableFrames();
  if (usable) start_offset_ = FirstFrameOffset(frame_index_);

  current_offset_ = probe->SetPosition(start_offset_);
  input_exhausted_ = false;
  while (!decoder_.InSync() && Advance(probe)) {
  }
  if (!decoder_.InSync()) return false;

  const MpegHeader& header = decoder_.Header();
  file_rate_ = header.rate;
  length_samples_ = usable ? frame_index_->frame_count * header.samples_per_frame : 0;

  // Start again from the first frame, so that every frame is decoded exactly once.
  decoder_.Clear();
  current_offset_ = reader_.SetPosition(start_offset_);
  input_exhausted_ = false;
  return AcceptRate(host);
}

bool Mp3Source::FeedInput(BufferedReader* from) {
  const int64_t wanted = std::min(kFeedSize, end_offset_ - current_offset_);
  uint8_t bytes[kFeedSize];
  const int64_t got = wanted > 0 ? from->Read(bytes, wanted) : 0;
  if (got <= 0) {
    input_exhausted_ = true;
    return false;
  }
  decoder_.Append(bytes, static_cast<size_t>(got));
  current_offset_ += got;
  return true;
}

bool Mp3Source::Advance(BufferedReader* from) {
  if (decoder_.Unread() < static_cast<size_t>(kFeedSize)) FeedInput(from);
  const size_t decoded = decoder_.Decoded().size();
  const size_t unread = decoder_.Unread();
  const bool pending = decoder_.HasPendingPayload();
  if (!decoder_.Step()) return false;
  // With the input used up, a step that changes nothing means the end; bytes still buffered
  // are worked through first, even when the last read gave nothing.
  return !input_exhausted_ || decoder_.Decoded().size() != decoded || decoder_.Unread() != unread ||
         decoder_.HasPendingPayload() != pending;
}

void Mp3Source::DecodeFor(int count) {
  const size_t wanted = static_cast<size_t>(count);
  while (queue_.Available() < wanted && !stream_ended_) {
    while (decoder_.Decoded().size() < wanted) {
      if (!Advance(&reader_)) {
        stream_ended_ = true;
        break;
      }
    }
    decoder_.CompactInput();
    DeliverDecoded();
  }
  if (stream_ended_) DeliverEndOfStream();
}

void Mp3Source::DeliverDecoded() {
  std::vector<float>& decoded = decoder_.Decoded();
  if (decoded.empty()) return;
  const bool mono = decoder_.Header().channels == 1;
  const size_t frames = mono ? decoded.size() : decoded.size() / 2;
  const int frame_count = static_cast<int>(frames);
  double* out = DirectRoom(frame_count);
  const bool direct = out != nullptr;
  if (!direct) {
    stereo_buffer_.resize(frames * 2);
    out = stereo_buffer_.data();
  }
  if (mono) {
    for (size_t i = 0; i < frames; ++i) out[2 * i] = out[2 * i + 1] = decoded[i];
  } else {
    std::copy(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(frames * 2), out);
  }
  if (!direct) DeliverFrames(out, frame_count);
  decoded.clear();
}

int Mp3Source::ReadSamples(double* buffer, int count) {
  const int n = InputSource::ReadSamples(buffer, count);
  if (stream_ended_ && queue_.Available() == 0) position_ = GetLength();
  return n;
}

MediaSource* CreateUnopenedMp3Source(const char* type) {
  return CreateUnopenedOfType<Mp3Source>(type, kMp3Type);
}

MediaSource* CreateMp3Source(const char* path, const HostServices& host) {
  return CreateOpened<Mp3Source>(path, kMp3Extension, host);
}

}  // namespace axo::mp3
