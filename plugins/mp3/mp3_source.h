// The MP3 MediaSource: our framing over the file, libmpg123 decoding the frames it accepts, the
// common delivery to the device rate. Read once from the first frame to the end; no seeking.
#pragma once

#include <cstdint>
#include <vector>

#include "plugins/common/host_services.h"
#include "plugins/common/input_source.h"
#include "plugins/mp3/frame_decoder.h"
#include "plugins/mp3/frame_index.h"
#include "plugins/mp3/mp3_format.h"
#include "plugins/mp3/mpg123_core.h"

namespace axo::mp3 {

class Mp3Source : public InputSource {
 public:
  Mp3Source() : InputSource(kMp3Type), decoder_(&core_) {}
  ~Mp3Source() override;

  // False when the file cannot be opened or no two consistent frame headers are found.
  bool Open(const char* path, const HostServices& host);

  int ReadSamples(double* buffer, int count) override;

  int64_t StartOffset() const { return start_offset_; }
  int64_t EndOffset() const { return end_offset_; }

 protected:
  void DecodeFor(int count) override;

 private:
  // Tops the decoder's input up to 4096 unread bytes from `from`; false when it gave nothing more.
  bool FeedInput(BufferedReader* from);
  // Feeds when needed and runs one decode step; false when decoding cannot go on (skip limit,
  // or the input is used up and nothing moves any more).
  bool Advance(BufferedReader* from);
  // Hands the decoded frames to the delivery step as stereo doubles.
  void DeliverDecoded();

  Mpg123Core core_;
  FrameDecoder decoder_;
  FrameIndex* frame_index_ = nullptr;
  int64_t start_offset_ = 0;
  int64_t end_offset_ = 0;
  int64_t current_offset_ = 0;
  bool input_exhausted_ = false;
  bool stream_ended_ = false;
  std::vector<double> stereo_buffer_;
};

}  // namespace axo::mp3
