#include "engine/mix_recorder.h"

#include <FLAC/stream_encoder.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

namespace axo {
namespace {

constexpr int kBitsPerSample = 24;
constexpr int kCompressionLevel = 5;
// How long the encoder thread sleeps when the ring is empty: far below the ring's seconds.
constexpr auto kIdle = std::chrono::milliseconds(5);

}  // namespace

// The encoder and the file it writes; the callbacks below run on the thread that encodes.
struct MixRecorder::Encoder {
  explicit Encoder(MixRing& mix) : ring(mix) {}

  MixRing& ring;  // of the recorder, whose reader this thread is
  FLAC__StreamEncoder* flac = nullptr;
  int fd = -1;
  std::string error;  // the first failure, written once before `failed` is set
  std::atomic<bool> failed{false};
  off_t whole_frames_end = 0;  // of what the file holds: every frame before it is complete

  ~Encoder() {
    if (flac != nullptr) FLAC__stream_encoder_delete(flac);
    if (fd >= 0) ::close(fd);
  }

  // The mix is taken no more before the failure shows: the time it shows stops where the file
  // does.
  void Fail(const std::string& what) {
    if (failed.load(std::memory_order_relaxed)) return;
    ring.Disarm();
    error = what;
    failed.store(true, std::memory_order_release);
  }

  static FLAC__StreamEncoderWriteStatus Write(const FLAC__StreamEncoder*, const FLAC__byte buffer[],
                                              size_t bytes, uint32_t, uint32_t, void* data) {
    auto* self = static_cast<Encoder*>(data);
    // Straight to the file, no buffer of ours: what a kill leaves is every frame written so far.
    const size_t frame_bytes = bytes;
    while (bytes > 0) {
      const ssize_t wrote = ::write(self->fd, buffer, bytes);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        self->Fail(std::string("cannot write the recording: ") +
                   std::strerror(wrote < 0 ? errno : ENOSPC));
        // A frame cut short by a full disk goes, so the file ends with a whole one and decodes
        // cleanly to there.
        if (::ftruncate(self->fd, self->whole_frames_end) == 0)
          ::lseek(self->fd, self->whole_frames_end, SEEK_SET);
        return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
      }
      buffer += wrote;
      bytes -= static_cast<size_t>(wrote);
    }
    self->whole_frames_end += static_cast<off_t>(frame_bytes);
    return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
  }

  // A file that cannot seek (a pipe) keeps the header written at the start: no length, which
  // decoders accept.
  static FLAC__StreamEncoderSeekStatus Seek(const FLAC__StreamEncoder*, FLAC__uint64 offset,
                                            void* data) {
    auto* self = static_cast<Encoder*>(data);
    if (::lseek(self->fd, static_cast<off_t>(offset), SEEK_SET) >= 0)
      return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
    return errno == ESPIPE ? FLAC__STREAM_ENCODER_SEEK_STATUS_UNSUPPORTED
                           : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
  }

  static FLAC__StreamEncoderTellStatus Tell(const FLAC__StreamEncoder*, FLAC__uint64* offset,
                                            void* data) {
    auto* self = static_cast<Encoder*>(data);
    const off_t at = ::lseek(self->fd, 0, SEEK_CUR);
    if (at < 0)
      return errno == ESPIPE ? FLAC__STREAM_ENCODER_TELL_STATUS_UNSUPPORTED
                             : FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
    *offset = static_cast<FLAC__uint64>(at);
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
  }
};

MixRecorder::MixRecorder(double sample_rate, double ring_seconds)
    : sample_rate_(sample_rate),
      ring_(static_cast<size_t>(std::max(1.0, sample_rate * ring_seconds))) {}

MixRecorder::~MixRecorder() {
  std::string ignored;
  Stop(&ignored);
}

bool MixRecorder::Start(const std::string& path, std::string* error) {
  if (encoder_) {
    *error = "a recording is already running";
    return false;
  }
  const long rate = std::lround(sample_rate_);
  auto encoder = std::make_unique<Encoder>(ring_);
  // Only a file made here is removed again: an existing one (a device, a pipe) is only written.
  bool created = true;
  encoder->fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (encoder->fd < 0 && errno == EEXIST) {
    created = false;
    encoder->fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  }
  if (encoder->fd < 0) {
    *error = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  encoder->flac = FLAC__stream_encoder_new();
  FLAC__StreamEncoder* flac = encoder->flac;
  const bool set = flac != nullptr && FLAC__stream_encoder_set_channels(flac, 2) &&
                   FLAC__stream_encoder_set_bits_per_sample(flac, kBitsPerSample) &&
                   FLAC__stream_encoder_set_sample_rate(flac, static_cast<uint32_t>(rate)) &&
                   FLAC__stream_encoder_set_compression_level(flac, kCompressionLevel);
  if (!set || FLAC__stream_encoder_init_stream(flac, &Encoder::Write, &Encoder::Seek,
                                               &Encoder::Tell, nullptr, encoder.get()) !=
                  FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    *error = encoder->error.empty() ? "cannot encode FLAC at " + std::to_string(rate) + " Hz"
                                    : encoder->error;
    if (created) ::unlink(path.c_str());
    return false;
  }
  encoder_ = std::move(encoder);
  stop_.store(false, std::memory_order_relaxed);
  ring_.Arm();
  thread_ = std::thread(&MixRecorder::Drain, this);
  return true;
}

void MixRecorder::Drain() {
  for (;;) {
    // Read the flag first: once it is set, one more look at the ring finds everything written.
    const bool last = stop_.load(std::memory_order_acquire);
    size_t frames = 0;
    const int32_t* samples = ring_.Peek(&frames);
    if (frames > 0) {
      if (!encoder_->failed.load(std::memory_order_relaxed) &&
          !FLAC__stream_encoder_process_interleaved(encoder_->flac, samples,
                                                    static_cast<uint32_t>(frames))) {
        encoder_->Fail("the FLAC encoder stopped");
      }
      // After a failure what the ring still holds is let go.
      ring_.Consume(frames);
      continue;
    }
    if (last) return;
    std::this_thread::sleep_for(kIdle);
  }
}

bool MixRecorder::Stop(std::string* error) {
  if (!encoder_) return true;
  ring_.Disarm();
  stop_.store(true, std::memory_order_release);
  thread_.join();
  // Encodes the last partial frame and rewrites the header with the length and checksum (not
  // after a failed write: the header then keeps "length unknown", true of the frames kept).
  if (!encoder_->failed.load(std::memory_order_relaxed) &&
      !FLAC__stream_encoder_finish(encoder_->flac)) {
    encoder_->Fail("cannot finish the recording");
  }
  if (::close(encoder_->fd) != 0)
    encoder_->Fail(std::string("cannot close the recording: ") + std::strerror(errno));
  encoder_->fd = -1;
  const bool ok = !encoder_->failed.load(std::memory_order_relaxed);
  if (!ok) *error = encoder_->error;
  encoder_.reset();
  return ok;
}

void MixRecorder::WaitForRoom(size_t frames) const {
  frames = std::min(frames, ring_.capacity_frames());
  while (encoder_ && ring_.free_frames() < frames) std::this_thread::sleep_for(kIdle);
}

RecordingStatus MixRecorder::Status() const {
  RecordingStatus status;
  status.recording = static_cast<bool>(encoder_);
  if (encoder_ && encoder_->failed.load(std::memory_order_acquire)) status.error = encoder_->error;
  status.seconds = static_cast<double>(ring_.written_frames()) / sample_rate_;
  status.overruns = ring_.overruns();
  status.dropped_seconds = static_cast<double>(ring_.dropped_frames()) / sample_rate_;
  return status;
}

}  // namespace axo
