// The part of a MediaSource the three input plug-ins share: file, rates, delivery and ReadSamples.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/buffered_reader.h"
#include "plugin_host/plugin_api.h"
#include "plugins/common/host_services.h"
#include "plugins/common/output_queue.h"
#include "plugins/common/resampler.h"

namespace axo {

// Lower file rates are refused: no audio has them, and each of their frames would resample into
// hundreds of output frames.
inline constexpr double kMinFileRate = 1000.0;

class InputSource : public MediaSource {
 public:
  // `type` is a static string ("FLAC", "MP3").
  explicit InputSource(const char* type) : type_(type) {}

  const char* GetType() override { return type_; }
  const char* GetFilePath() override { return path_.c_str(); }
  int GetChannels() override { return 2; }
  double GetSampleRate() override { return file_rate_; }
  double GetLength() override;
  int GetBitsPerSample() override { return bits_per_sample_; }
  double GetPosition() override { return position_; }
  // The format's SeekFile; one that fails inside (memory, a library) ends the stream.
  void Seek(double seconds) final;
  // Lets the format decode (DecodeFor), then copies out by the queue's rule and advances the
  // position by (n / 2) / device rate. The queue then holds at most `count` doubles plus one
  // decoded block or one resampler pass; what the resampler could make beyond that waits inside it.
  // A failure inside (memory, a library) ends the stream.
  int ReadSamples(double* buffer, int count) override;

 protected:
  // Opening, common first steps: keeps the path, takes the device rate, opens `reader_` with the
  // host's disk settings. False when the file cannot be opened.
  bool OpenFile(const char* path, const HostServices& host);
  // Opening, common last step, once the file rate is known: false for a rate below kMinFileRate
  // (or not a number); otherwise takes the resampler's mode from the host.
  bool AcceptRate(const HostServices& host);

  // Decode until the queue holds `count` doubles or the stream has ended; how much one call
  // decodes is the format's choice.
  virtual void DecodeFor(int count) = 0;
  // Repositions the format's decoding; none by default.
  virtual void SeekFile(double seconds) {}

  // True when file and device rates are equal to double precision: frames go to the queue as they
  // are.
  bool PassesThrough() const;
  // Delivers `frames` interleaved stereo frames at the file rate (straight, or into the resampler
  // and as much of its output as the current read wants).
  void DeliverFrames(const double* frames, int frame_count);
  // When passing through, room for `frame_count` stereo frames straight in the queue (saves a
  // copy); null when resampling, then convert elsewhere and call DeliverFrames.
  double* DirectRoom(int frame_count);
  // The format's stream has ended: the resampler's held-back tail follows, as reads want it.
  void DeliverEndOfStream();
  // After a successful seek: queue emptied, resampler restarted, position set.
  void RestartAt(double seconds);

  BufferedReader reader_;
  OutputQueue queue_;
  double device_rate_ = 48000.0;
  double file_rate_ = 48000.0;
  int64_t length_samples_ = 0;
  int bits_per_sample_ = 16;
  double position_ = 0.0;

 private:
  int Read(double* buffer, int count);
  // Moves resampled frames to the queue, a pass at a time, until it holds what the read wants.
  void CollectResampled();

  const char* type_;
  std::string path_;
  Resampler resampler_;
  std::unique_ptr<double[]> pass_;  // one resampler pass
  size_t wanted_ = 0;               // doubles the current read asks for
  bool flushing_ = false;           // the stream has ended: the resampler drains
  bool failed_ = false;
};

}  // namespace axo
