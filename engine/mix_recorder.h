// Records what the mixing callback hands the output, channels 1 and 2, to a 24-bit FLAC file.
// The callback only copies into the ring (MixRing); a thread of the recorder drains it into
// libFLAC's encoder. Every encoded frame goes straight to the file, so a recording cut off by a
// kill still decodes up to its last complete frame; Stop rewrites the stream header with the
// length and checksum.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "engine/mix_ring.h"
#include "engine/recording_status.h"

namespace axo {

class MixRecorder {
 public:
  // The ring holds `ring_seconds` of audio at `sample_rate`, allocated here.
  explicit MixRecorder(double sample_rate, double ring_seconds = 4.0);
  MixRecorder(const MixRecorder&) = delete;
  MixRecorder& operator=(const MixRecorder&) = delete;
  ~MixRecorder();  // stops a recording

  // What the mixing callback writes into (RenderSystem::SetRecordingRing).
  MixRing& ring() { return ring_; }

  // Creates `path` (an existing file is replaced) and starts taking the mix. False, with the
  // reason, when the file or the encoder cannot be set up; a recording already running goes on.
  bool Start(const std::string& path, std::string* error);
  // Takes no more audio, encodes what the ring holds, finishes the file. False, with the reason,
  // when writing failed at some point; the file then holds what was written before.
  bool Stop(std::string* error);

  RecordingStatus Status() const;

  // For a caller that makes the mix itself and may wait (axo-tool): returns once the ring has room
  // for `frames`, or at once when not recording.
  void WaitForRoom(size_t frames) const;

 private:
  struct Encoder;
  void Drain();

  const double sample_rate_;
  MixRing ring_;
  std::unique_ptr<Encoder> encoder_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

}  // namespace axo
