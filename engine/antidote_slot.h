// One slot of the antidote (the in-memory sample store): a whole decoded file kept in memory in one
// storage format, read forwards or backwards, with its loudness figures and waveform outline.
//
// Threads: the disk I/O thread fills it (Reset, Reserve, Append, Finish), the render thread reads
// and seeks it, the user-interface thread seeks it and draws its images. Every operation takes the
// slot's own lock; the position, length and completeness queries are lock-free.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/argb_image.h"
#include "engine/core_budget.h"
#include "engine/engine_settings.h"
#include "engine/loudness_figures.h"
#include "engine/loudness_meter.h"
#include "engine/sample_buffer.h"
#include "engine/waveform_points.h"

namespace axo {

class AntidoteSlot {
 public:
  // Samples per channel: always stereo.
  static constexpr int kChannels = 2;

  explicit AntidoteSlot(const EngineSettings& settings);
  AntidoteSlot(const AntidoteSlot&) = delete;
  AntidoteSlot& operator=(const AntidoteSlot&) = delete;

  // Forgets the contents; the buffers keep their memory for the next file.
  void Reset();
  // Records the length and grows the buffers to hold it plus one spare second. A length that is
  // negative, not finite or absurd reserves a sane amount instead (Append grows as needed).
  // False when the slot cannot hold audio at all (a sample rate that is not a positive number).
  bool Reserve(double seconds);
  // Lets `helper` fault the memory for the reserved length in ahead of Append, until the load
  // ends; nothing without a helper or where earlier loads left the pages.
  void FaultInAhead(CoreLease helper);
  // Stores `count` interleaved stereo samples (an odd last sample is dropped). NaN becomes 0 and
  // infinities full scale; the buffers grow when a source delivers more than it announced.
  void Append(const double* samples, int count);
  // Ends a load: rewinds, takes the loudness results and marks the slot complete. The length
  // becomes the stored audio's where that is shorter than announced.
  void Finish();
  // After Reserve: the loudness an earlier load of the same file measured (LoudnessMeter::Know),
  // so that the gain is there before the load ends, and a read while loading need not wait for
  // the end for it.
  void KnowLoudness(const LoudnessFigures& measured);
  // Lets the load that has begun be read while it runs: until it ends (Finish or Reset), a
  // forward read waits until every sample it asks for is stored, and what needs the end (a
  // reverse read, a seek past 0, a gain not known) waits for the end. So the reads give exactly
  // what they give once the slot is complete. length_seconds stays the announced length until
  // Finish.
  void ReadWhileLoading();

  void SeekSeconds(double seconds);
  // To the start of frame `frame`, or the end of the stored audio when that comes first; returns
  // the frame reached.
  uint64_t SeekFrame(uint64_t frame);
  // Both return the number of samples written to `out` (at most `max`), gain applied.
  int ReadForward(double* out, int max);
  int ReadReverse(double* out, int max);
  // How many samples the read of `max` would give now, so that the caller can size where it goes.
  int ForwardReadable(int max);
  int ReverseReadable(int max);

  // Paint the images when the slot is complete and they are out of date.
  void DrawFullWaveform(int height);
  void DrawFitWaveform(int width, int height);
  // Calls `use` with the image while the slot's lock is held; keep no reference to it.
  void UseFullImage(const std::function<void(const ArgbImage&)>& use);
  void UseFitImage(const std::function<void(const ArgbImage&)>& use);

  // Lock-free queries.
  double length_seconds() const { return length_seconds_.load(std::memory_order_relaxed); }
  bool complete() const { return complete_.load(std::memory_order_acquire); }
  // Counts the loads this slot has finished: a new value means new contents, even of the same
  // length.
  uint64_t load_generation() const { return load_generation_.load(std::memory_order_acquire); }
  uint64_t read_pos() const { return read_pos_.load(std::memory_order_relaxed); }
  // read_pos in seconds, and in frames.
  double PositionSeconds() const;
  uint64_t position_frames() const { return read_pos() / (kChannels * bytes_per_sample_); }

  double sample_rate() const { return sample_rate_; }
  int storage_format() const { return storage_format_; }
  int bits_per_sample() const;
  int bytes_per_sample() const { return bytes_per_sample_; }
  int peaks_per_second() const { return WaveformPoints::kPointsPerSecond; }

  // Queries that take the lock.
  uint64_t filled_bytes() const;
  uint64_t reverse_pos() const;
  int64_t capacity_bytes() const;
  LoudnessFigures loudness() const;
  int64_t peak_count() const;
  float Peak(int64_t index) const;
  // Every byte the slot holds on the heap: samples, points, images and the scratch buffer.
  uint64_t MemoryBytes() const;

 private:
  void ApplyGain(double* samples, int count) const;
  // With `lock` held: while a load that may be read runs, waits until the first `bytes` of the
  // samples are stored, or (`needs_end`) until the load has ended.
  void AwaitLoad(std::unique_lock<std::mutex>& lock, uint64_t bytes, bool needs_end);
  // With the lock in `lock` held: what the reads of `max` give (waiting as they do).
  int ForwardCount(std::unique_lock<std::mutex>& lock, int max);
  int ReverseCount(std::unique_lock<std::mutex>& lock, int max);
  // With the lock held: the load that may be read has ended; wakes its readers.
  void EndReadsWhileLoading();

  mutable std::mutex lock_;  // slot_lock
  const double sample_rate_;
  const int storage_format_;
  const int bytes_per_sample_;

  SampleBuffer samples_;
  uint64_t filled_bytes_ = 0;
  uint64_t announced_bytes_ = 0;  // the length Reserve recorded, without its spare second
  std::atomic<uint64_t> read_pos_{0};
  uint64_t reverse_pos_ = 0;
  std::atomic<double> length_seconds_{0.0};
  bool length_trusted_ = true;  // false when Reserve had to replace the announced length
  std::atomic<bool> complete_{false};
  std::atomic<uint64_t> load_generation_{0};
  bool read_while_loading_ = false;  // a load is running and may be read meanwhile
  std::condition_variable stored_;   // a block stored, or the end of such a load

  std::vector<double> clean_;  // one block, sanitised, when it held NaN or infinities
  LoudnessMeter loudness_;
  WaveformPoints waveform_;
};

}  // namespace axo
