#include "plugins/mp3/mpg123_core.h"

#include <mpg123.h>

#include <algorithm>

namespace axo::mp3 {

Mpg123Core::Mpg123Core() {
  int error = 0;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (!handle) return;
  // Whole frames arrive one by one: no read-ahead, no gapless trimming (every decoded sample is
  // delivered), the Xing/Info frame decoded like any other, no resampling, float output.
  const long flags = MPG123_QUIET | MPG123_NO_READAHEAD | MPG123_IGNORE_INFOFRAME |
                     MPG123_SKIP_ID3V2 | MPG123_FORCE_FLOAT;
  bool ok = mpg123_param(handle, MPG123_FLAGS, flags, 0) == MPG123_OK &&
            mpg123_format_none(handle) == MPG123_OK;
  const long* rates = nullptr;
  size_t rate_count = 0;
  mpg123_rates(&rates, &rate_count);
  for (size_t i = 0; ok && i < rate_count; ++i) {
    ok = mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) ==
         MPG123_OK;
  }
  if (!ok || mpg123_open_feed(handle) != MPG123_OK) {
    mpg123_delete(handle);
    return;
  }
  handle_ = handle;
}

Mpg123Core::~Mpg123Core() {
  if (handle_) mpg123_delete(handle_);
}

void Mpg123Core::Reset() {
  if (!handle_) return;
  mpg123_close(handle_);
  if (mpg123_open_feed(handle_) != MPG123_OK) {
    mpg123_delete(handle_);
    handle_ = nullptr;
  }
}

CoreResult Mpg123Core::Decode(const MpegHeader& header, uint32_t word, const uint8_t* payload,
                              size_t payload_size, std::vector<float>* out) {
  if (!handle_) return CoreResult::kUndecodable;
  const uint8_t head[4] = {static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                           static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
  if (mpg123_feed(handle_, head, 4) != MPG123_OK ||
      mpg123_feed(handle_, payload, payload_size) != MPG123_OK) {
    Reset();
    return CoreResult::kUndecodable;
  }
  const size_t wanted = static_cast<size_t>(header.samples_per_frame) * header.channels;
  size_t produced = 0;
  for (;;) {
    off_t frame_number = 0;
    unsigned char* audio = nullptr;
    size_t bytes = 0;
    const int result = mpg123_decode_frame(handle_, &frame_number, &audio, &bytes);
    if (result == MPG123_NEW_FORMAT) continue;
    if (result == MPG123_NEED_MORE) break;
    if (result != MPG123_OK) {
      // The core refused the frame's data: start it afresh so the next frame meets a clean state.
      out->resize(out->size() - produced);
      Reset();
      return CoreResult::kFatal;
    }
    const size_t samples = std::min(bytes / sizeof(float), wanted - produced);
    const auto* floats = reinterpret_cast<const float*>(audio);
    out->insert(out->end(), floats, floats + samples);  // one pass: no zeroing first
    produced += samples;
  }
  if (produced == 0) {
    // It did not take the bytes as one frame; drop what it may still hold so that it never
    // combines them with the next frame.
    Reset();
    return CoreResult::kUndecodable;
  }
  out->resize(out->size() + (wanted - produced), 0.0f);  // a short frame is padded with silence
  return CoreResult::kDecoded;
}

}  // namespace axo::mp3
