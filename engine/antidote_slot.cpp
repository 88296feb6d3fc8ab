#include "engine/antidote_slot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

#include "engine/sample_format.h"

namespace axo {
namespace {

// A longer announced length is taken for a broken header: the slot then starts small and grows.
constexpr double kLongestTrustedSeconds = 24.0 * 3600.0;

double Sanitised(double x) {
  if (std::isnan(x)) return 0.0;
  if (std::isinf(x)) return x > 0.0 ? 1.0 : -1.0;
  return x;
}

// NaN and infinities are the doubles whose exponent bits are all ones: only there does adding one
// to the exponent carry into the sign bit. Integer adds and ors, so the loop vectorises.
bool AllFinite(const double* samples, size_t count) {
  constexpr uint64_t kExponent = 0x7FF0000000000000u;
  constexpr uint64_t kExponentOne = 0x0010000000000000u;
  uint64_t carried = 0;
  for (size_t i = 0; i < count; ++i) {
    uint64_t bits;
    std::memcpy(&bits, samples + i, sizeof(bits));
    carried |= (bits & kExponent) + kExponentOne;
  }
  return (carried >> 63) == 0;
}

}  // namespace

AntidoteSlot::AntidoteSlot(const EngineSettings& settings)
    : sample_rate_(settings.sample_rate),
      storage_format_(ClampStorageFormat(settings.storage_format)),
      bytes_per_sample_(BytesPerSample(storage_format_)),
      loudness_(settings.loudness, settings.sample_rate),
      waveform_(settings.sample_rate) {}

int AntidoteSlot::bits_per_sample() const { return BitsPerSample(storage_format_); }

void AntidoteSlot::Reset() {
  std::lock_guard lock(lock_);
  samples_.StopFaulting();
  filled_bytes_ = 0;
  announced_bytes_ = 0;
  read_pos_.store(0, std::memory_order_relaxed);
  reverse_pos_ = 0;
  length_seconds_.store(0.0, std::memory_order_relaxed);
  length_trusted_ = true;
  complete_.store(false, std::memory_order_release);
  waveform_.Reset();
  loudness_.Reset();
  EndReadsWhileLoading();
}

bool AntidoteSlot::Reserve(double seconds) {
  std::lock_guard lock(lock_);
  if (!(sample_rate_ > 0.0 && std::isfinite(sample_rate_))) return false;
  length_trusted_ = std::isfinite(seconds) && seconds >= 0.0 && seconds <= kLongestTrustedSeconds;
  const double reserved = length_trusted_ ? seconds : 0.0;
  length_seconds_.store(reserved, std::memory_order_relaxed);
  const double frame_bytes = kChannels * bytes_per_sample_;
  const double bytes = (std::floor(reserved) + 1.0) * sample_rate_ * frame_bytes;
  announced_bytes_ = static_cast<uint64_t>(std::ceil(reserved * sample_rate_) * frame_bytes);
  // When the memory cannot be had now, Append tries again block by block.
  samples_.Grow(static_cast<uint64_t>(bytes));
  waveform_.Reserve(reserved);
  loudness_.Begin();
  return true;
}

void AntidoteSlot::FaultInAhead(CoreLease helper) {
  std::lock_guard lock(lock_);
  samples_.FaultInAhead(announced_bytes_, std::move(helper));
}

void AntidoteSlot::Append(const double* samples, int count) {
  if (samples == nullptr || count < 2) return;
  std::lock_guard lock(lock_);
  const size_t n = static_cast<size_t>(count) & ~size_t{1};
  const uint64_t bytes = n * bytes_per_sample_;
  // The load writes at the end of what is stored: a reader may move read_pos meanwhile.
  const uint64_t position = filled_bytes_;
  if (position + bytes > samples_.capacity()) {
    // Half as much again, so that a source longer than it said costs few reallocations.
    const uint64_t wanted =
        std::max(position + bytes, samples_.capacity() + samples_.capacity() / 2);
    if (!samples_.Grow(wanted) && !samples_.Grow(position + bytes)) return;
  }
  // Decoders deliver finite samples: only a block that holds others is copied to be sanitised.
  const double* clean = samples;
  if (!AllFinite(samples, n)) {
    try {
      clean_.resize(n);
    } catch (const std::bad_alloc&) {
      return;
    }
    std::transform(samples, samples + n, clean_.begin(), Sanitised);
    clean = clean_.data();
  }
  loudness_.Add(clean, n / 2);
  EncodeSamples(storage_format_, clean, n, samples_.data() + position);
  filled_bytes_ = position + bytes;
  samples_.Wrote(filled_bytes_);
  waveform_.Add(clean, static_cast<int64_t>(n / 2));
  if (read_while_loading_) {
    stored_.notify_all();
  } else {
    // Unread, the slot's position follows the load, as the position of the next sample written.
    read_pos_.store(filled_bytes_, std::memory_order_relaxed);
  }
}

void AntidoteSlot::Finish() {
  std::lock_guard lock(lock_);
  samples_.StopFaulting();
  // A reader that played the load meanwhile keeps its place.
  if (!read_while_loading_) {
    read_pos_.store(0, std::memory_order_relaxed);
    reverse_pos_ = filled_bytes_;
  }
  loudness_.Finish();
  // The stored audio decides the length when the announced one was unusable, too short, or longer
  // than what the file held (a file cut short): the deck never promises audio it does not have.
  const double stored =
      static_cast<double>(filled_bytes_) / (kChannels * bytes_per_sample_ * sample_rate_);
  if (!length_trusted_ || stored >= std::floor(length_seconds()) + 1.0 ||
      stored < length_seconds()) {
    length_seconds_.store(stored, std::memory_order_relaxed);
  }
  waveform_.Invalidate();
  load_generation_.fetch_add(1, std::memory_order_relaxed);
  complete_.store(true, std::memory_order_release);
  EndReadsWhileLoading();
}

void AntidoteSlot::KnowLoudness(const LoudnessFigures& measured) {
  std::lock_guard lock(lock_);
  loudness_.Know(measured);
}

void AntidoteSlot::ReadWhileLoading() {
  std::lock_guard lock(lock_);
  read_while_loading_ = true;
}

void AntidoteSlot::EndReadsWhileLoading() {
  if (!read_while_loading_) return;
  read_while_loading_ = false;
  stored_.notify_all();
}

void AntidoteSlot::AwaitLoad(std::unique_lock<std::mutex>& lock, uint64_t bytes, bool needs_end) {
  stored_.wait(lock,
               [&] { return !read_while_loading_ || (!needs_end && filled_bytes_ >= bytes); });
}

void AntidoteSlot::SeekSeconds(double seconds) {
  // Past any frame a file can hold, so a time too large for the count still lands at the end.
  constexpr double kBeyondAnyFrame = 0x1p62;
  const double frames = seconds > 0.0 ? std::floor(seconds * sample_rate_) : 0.0;
  SeekFrame(static_cast<uint64_t>(std::min(frames, kBeyondAnyFrame)));
}

uint64_t AntidoteSlot::SeekFrame(uint64_t frame) {
  std::unique_lock lock(lock_);
  const uint64_t frame_bytes = kChannels * bytes_per_sample_;
  uint64_t offset = 0;
  if (frame > 0) {
    // Where a frame lands is known once it is stored, or the whole file is: a loop's seam, always
    // behind the read, never waits for the load.
    constexpr uint64_t kBeyondAnyByte = uint64_t{1} << 62;
    AwaitLoad(lock, std::min(frame, kBeyondAnyByte / frame_bytes) * frame_bytes, false);
    offset = frame >= filled_bytes_ / frame_bytes ? filled_bytes_ : frame * frame_bytes;
  }
  read_pos_.store(offset, std::memory_order_relaxed);
  reverse_pos_ = offset;
  return offset / frame_bytes;
}

int AntidoteSlot::ForwardCount(std::unique_lock<std::mutex>& lock, int max) {
  const uint64_t position = read_pos_.load(std::memory_order_relaxed);
  AwaitLoad(lock, position + static_cast<uint64_t>(max) * static_cast<uint64_t>(bytes_per_sample_),
            loudness_.active() && !loudness_.known());
  const uint64_t left = (filled_bytes_ - position) / bytes_per_sample_;
  return static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(std::max(max, 0)), left));
}

int AntidoteSlot::ReverseCount(std::unique_lock<std::mutex>& lock, int max) {
  AwaitLoad(lock, 0, true);
  const uint64_t left = reverse_pos_ / bytes_per_sample_;
  return static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(std::max(max, 0)), left));
}

int AntidoteSlot::ForwardReadable(int max) {
  std::unique_lock lock(lock_);
  return ForwardCount(lock, max);
}

int AntidoteSlot::ReverseReadable(int max) {
  std::unique_lock lock(lock_);
  return ReverseCount(lock, max);
}

int AntidoteSlot::ReadForward(double* out, int max) {
  if (out == nullptr || max <= 0) return 0;
  std::unique_lock lock(lock_);
  const int n = ForwardCount(lock, max);
  const uint64_t position = read_pos_.load(std::memory_order_relaxed);
  if (n > 0) DecodeSamples(storage_format_, samples_.data() + position, n, out);
  const uint64_t moved = position + static_cast<uint64_t>(n) * bytes_per_sample_;
  read_pos_.store(moved, std::memory_order_relaxed);
  reverse_pos_ = moved;
  ApplyGain(out, n);
  return n;
}

int AntidoteSlot::ReadReverse(double* out, int max) {
  if (out == nullptr || max <= 0) return 0;
  std::unique_lock lock(lock_);
  const int n = ReverseCount(lock, max);
  reverse_pos_ -= static_cast<uint64_t>(n) * bytes_per_sample_;
  if (n > 0) DecodeSamples(storage_format_, samples_.data() + reverse_pos_, n, out);
  const int frames = n / 2;
  for (int k = 0; k < frames / 2; ++k) {
    std::swap(out[2 * k], out[2 * (frames - 1 - k)]);
    std::swap(out[2 * k + 1], out[2 * (frames - 1 - k) + 1]);
  }
  ApplyGain(out, n);
  read_pos_.store(reverse_pos_, std::memory_order_relaxed);
  return n;
}

void AntidoteSlot::ApplyGain(double* samples, int count) const {
  const double factor = loudness_.GainFactor();
  if (factor == 1.0) return;
  for (int i = 0; i < count; ++i) samples[i] *= factor;
}

double AntidoteSlot::PositionSeconds() const {
  if (!(sample_rate_ > 0.0)) return 0.0;
  return static_cast<double>(read_pos()) / (kChannels * sample_rate_ * bytes_per_sample_);
}

void AntidoteSlot::DrawFullWaveform(int height) {
  std::lock_guard lock(lock_);
  if (!complete()) return;
  const double columns = (std::floor(length_seconds()) + 1.0) * WaveformPoints::kPointsPerSecond;
  waveform_.DrawFull(static_cast<int64_t>(columns), height);
}

void AntidoteSlot::DrawFitWaveform(int width, int height) {
  std::lock_guard lock(lock_);
  if (complete()) waveform_.DrawFit(width, height);
}

void AntidoteSlot::UseFullImage(const std::function<void(const ArgbImage&)>& use) {
  std::lock_guard lock(lock_);
  use(waveform_.full_image());
}

void AntidoteSlot::UseFitImage(const std::function<void(const ArgbImage&)>& use) {
  std::lock_guard lock(lock_);
  use(waveform_.fit_image());
}

uint64_t AntidoteSlot::filled_bytes() const {
  std::lock_guard lock(lock_);
  return filled_bytes_;
}

uint64_t AntidoteSlot::reverse_pos() const {
  std::lock_guard lock(lock_);
  return reverse_pos_;
}

int64_t AntidoteSlot::capacity_bytes() const {
  std::lock_guard lock(lock_);
  return static_cast<int64_t>(samples_.capacity());
}

LoudnessFigures AntidoteSlot::loudness() const {
  std::lock_guard lock(lock_);
  return loudness_.figures();
}

int64_t AntidoteSlot::peak_count() const {
  std::lock_guard lock(lock_);
  return waveform_.count();
}

float AntidoteSlot::Peak(int64_t index) const {
  std::lock_guard lock(lock_);
  return index >= 0 && index < waveform_.count() ? waveform_.point(index) : 0.0f;
}

uint64_t AntidoteSlot::MemoryBytes() const {
  std::lock_guard lock(lock_);
  return samples_.capacity() + waveform_.MemoryBytes() + clean_.capacity() * sizeof(double);
}

}  // namespace axo
