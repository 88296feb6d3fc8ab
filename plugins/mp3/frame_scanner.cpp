#include "plugins/mp3/frame_scanner.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "plugins/mp3/mpeg_header.h"
#include "plugins/mp3/tag_location.h"

namespace axo::mp3 {
namespace {

constexpr int64_t kReadSize = 32768;
constexpr int kMaxTrimSamples = 3200;
constexpr int kDecoderDelay = 529;

// Synchsafe ID3v2 length at the very start (with a version 4 footer), 0 when there is none. A
// size that runs past the end of the file leaves only the header to skip: the audio may follow it.
int64_t LeadingId3v2Length(const uint8_t* p, int64_t size, int64_t file_size) {
  if (size <= kId3v2HeaderSize || std::memcmp(p, "ID3", 3) != 0 || p[3] == 0xFF || p[4] == 0xFF ||
      p[6] >= 0x80 || p[7] >= 0x80 || p[8] >= 0x80 || p[9] >= 0x80) {
    return 0;
  }
  int64_t length = kId3v2HeaderSize + ReadSynchsafe(p + 6);
  if (p[3] == 4 && (p[5] & 0x10)) length += kId3v2HeaderSize;
  return length <= file_size ? length : kId3v2HeaderSize;
}

}  // namespace

Trims TrimsFromFirstFrame(const uint8_t* frame, int frame_length) {
  MpegHeader h;
  if (frame_length < 4 || !ParseHeader(ReadHeaderWord(frame), &h)) return {};
  if (h.layer == 2) return {482, 0};

  const bool mpeg1 = h.version == MpegVersion::kMpeg1;
  int delay = mpeg1 ? -576 : 0;
  int padding = 0;
  // Side information size without the CRC, as the Xing header is placed after it.
  const int side = mpeg1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
  int64_t pos = 4 + side;
  if (pos + 8 <= frame_length &&
      (std::memcmp(frame + pos, "Xing", 4) == 0 || std::memcmp(frame + pos, "Info", 4) == 0)) {
    const uint32_t flags = ReadHeaderWord(frame + pos + 4);
    pos += 8;
    if (flags & 1) pos += 4;
    if (flags & 2) pos += 4;
    if (flags & 4) pos += 100;
    if (flags & 8) pos += 4;
    delay = 0;
    if (pos + 24 <= frame_length) {
      const uint8_t* b = frame + pos;
      delay = (b[21] << 4) + (b[22] >> 4);
      padding = ((b[22] & 0x0F) << 8) + b[23];
      if (padding > kMaxTrimSamples) padding = 0;
      if (delay > kMaxTrimSamples) delay = padding = 0;
    }
  }
  Trims trims;
  trims.start = delay + (mpeg1 ? 1152 : 576) + kDecoderDelay;
  trims.end = padding - kDecoderDelay < 0 ? 0 : padding - kDecoderDelay;
  return trims;
}

ScanResult ScanFrames(BufferedReader* reader, FrameOffsetSink* sink) {
  ScanResult result;
  std::vector<uint8_t> buffer;
  size_t pos = 0;            // scan position inside `buffer`
  int64_t buffer_start = 0;  // file offset of buffer[0]
  bool exhausted = false;
  uint32_t previous = 0;

  auto fill = [&]() {
    if (pos * 2 > buffer.size()) {
      buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(pos));
      buffer_start += static_cast<int64_t>(pos);
      pos = 0;
    }
    const size_t at = buffer.size();
    buffer.resize(at + kReadSize);
    const int64_t got = reader->Read(buffer.data() + at, kReadSize);
    buffer.resize(at + static_cast<size_t>(got > 0 ? got : 0));
    if (got <= 0) exhausted = true;
    return got;
  };

  // A frame that runs into a tag at the end is cut short: the source stops reading where the tag
  // begins, so the frame is neither delivered nor counted.
  const int64_t audio_end = LocateTagsIn(reader).end;
  reader->SetPosition(0);
  fill();
  const int64_t tag_length =
      LeadingId3v2Length(buffer.data(), static_cast<int64_t>(buffer.size()), reader->GetSize());
  if (tag_length > 0) {
    buffer.clear();
    pos = 0;
    buffer_start = reader->SetPosition(tag_length);
    exhausted = buffer_start < tag_length;
  }

  for (;;) {
    while (!exhausted && buffer.size() - pos < static_cast<size_t>(kReadSize)) fill();
    // The audio buffered from here on. However short the last frame, it counts when it ends by
    // the end of the audio.
    const int64_t remaining = std::min(static_cast<int64_t>(buffer.size() - pos),
                                       audio_end - buffer_start - static_cast<int64_t>(pos));
    if (remaining < 4) break;
    const size_t left = static_cast<size_t>(remaining);

    const uint8_t* p = buffer.data() + pos;
    const uint32_t word = ReadHeaderWord(p);
    MpegHeader h;
    bool accept = ParseHeader(word, &h);
    const size_t frame_length = accept ? static_cast<size_t>(h.FrameLength()) : 0;
    if (accept && previous == 0) {
      accept = left >= frame_length + 4 && IsAcceptableHeader(ReadHeaderWord(p + frame_length)) &&
               AreConsistent(word, ReadHeaderWord(p + frame_length));
    } else if (accept) {
      accept = AreConsistent(word, previous) && left >= frame_length;
    }
    if (!accept) {
      ++pos;
      continue;
    }
    if (previous == 0) result.trims = TrimsFromFirstFrame(p, static_cast<int>(frame_length));
    sink->Add(buffer_start + static_cast<int64_t>(pos));
    ++result.frame_count;
    pos += frame_length;
    previous = word;
  }
  return result;
}

}  // namespace axo::mp3
