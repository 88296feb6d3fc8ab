// FrameCore over libmpg123 in feed mode: it only ever sees the frames our framing accepted, one
// at a time, so its own sync never decides what is played.
#pragma once

#include "plugins/mp3/frame_core.h"

struct mpg123_handle_struct;

namespace axo::mp3 {

class Mpg123Core : public FrameCore {
 public:
  Mpg123Core();
  ~Mpg123Core() override;
  Mpg123Core(const Mpg123Core&) = delete;
  Mpg123Core& operator=(const Mpg123Core&) = delete;

  bool IsReady() const { return handle_ != nullptr; }
  CoreResult Decode(const MpegHeader& header, uint32_t word, const uint8_t* payload,
                    size_t payload_size, std::vector<float>* out) override;
  void Reset() override;

 private:
  mpg123_handle_struct* handle_ = nullptr;
};

}  // namespace axo::mp3
