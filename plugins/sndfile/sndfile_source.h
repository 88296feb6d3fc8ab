// A WAV, AIFF, Ogg Vorbis or Opus file decoded by libsndfile, read through the plug-in's
// buffered reader.
#pragma once

#include <vector>

#include "plugins/common/input_source.h"
#include "plugins/sndfile/sound_file.h"
#include "plugins/sndfile/stereo_frames.h"

namespace axo::sndfile {

class SndfileSource final : public InputSource {
 public:
  // `type` is one of the plug-in's static type names; an opened source answers the one its
  // contents name instead.
  explicit SndfileSource(const char* type);
  SndfileSource();

  // False when the file cannot be opened, libsndfile does not read it as one of the plug-in's
  // formats, or its rate is below kMinFileRate.
  bool Open(const char* path, const HostServices& host);
  const char* GetType() override;

 protected:
  // Repositions decoding at the frame of `seconds` (before the start, or not a number: the
  // start); a seek past the end fails and leaves queue, resampler and position as they were.
  void SeekFile(double seconds) override;
  // Reads blocks until the queue holds `count` doubles or the stream has ended.
  void DecodeFor(int count) override;

 private:
  SoundFile file_;
  StereoPair front_;  // the channels delivered, front_channels.h
  bool ended_ = false;
  std::vector<double> interleaved_;  // one block as libsndfile gives it, kept between blocks
  std::vector<double> stereo_;       // the same block as stereo, when it is resampled
};

}  // namespace axo::sndfile
