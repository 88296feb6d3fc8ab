#include "plugins/flac/flac_source.h"

#include <cmath>

#include "plugins/common/creation.h"
#include "plugins/flac/flac_format.h"
#include "plugins/flac/flac_pcm.h"

namespace axo::flac {

namespace {

FlacSource* Self(void* client) { return static_cast<FlacSource*>(client); }

}  // namespace

FlacSource::FlacSource() : InputSource(kFlacType) {}

FlacSource::~FlacSource() {
  if (decoder_ != nullptr) {
    FLAC__stream_decoder_finish(decoder_);
    FLAC__stream_decoder_delete(decoder_);
  }
}

bool FlacSource::Open(const char* path, const HostServices& host) {
  if (!OpenFile(path, host)) return false;
  decoder_ = FLAC__stream_decoder_new();
  if (decoder_ == nullptr) return false;
  if (FLAC__stream_decoder_init_stream(decoder_, ReadCallback, SeekCallback, TellCallback,
                                       LengthCallback, EofCallback, WriteCallback, MetadataCallback,
                                       ErrorCallback,
                                       this) != FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    return false;
  }
  if (!FLAC__stream_decoder_process_until_end_of_metadata(decoder_)) return false;
  if (have_stream_info_) return AcceptRate(host);
  // A stream that starts at a frame (or after foreign bytes) plays from its first frame, without a
  // stated length: that frame gives rate and depth, then decoding starts again from the first byte.
  return FindFirstFrame() && AcceptRate(host) && FLAC__stream_decoder_reset(decoder_);
}

bool FlacSource::FindFirstFrame() {
  probing_ = true;
  while (!have_frame_format_ && FLAC__stream_decoder_process_single(decoder_) && !DecoderEnded()) {
  }
  probing_ = false;
  return have_frame_format_;
}

bool FlacSource::HasFormat() const { return have_stream_info_ || have_frame_format_; }

bool FlacSource::DecoderEnded() const {
  return FLAC__stream_decoder_get_state(decoder_) >= FLAC__STREAM_DECODER_END_OF_STREAM;
}

void FlacSource::DecodeFor(int count) {
  if (decoder_ == nullptr || !HasFormat()) return;
  while (!ended_ && queue_.Available() < static_cast<size_t>(count)) {
    const bool processed = FLAC__stream_decoder_process_single(decoder_);
    if (!processed || DecoderEnded()) {
      ended_ = true;
      DeliverEndOfStream();
      return;
    }
    if (queue_.Available() > 0) return;
  }
}

void FlacSource::SeekFile(double seconds) {
  // libFLAC's seek works from the stream information; without it there is nothing to aim by.
  if (decoder_ == nullptr || !have_stream_info_) return;
  const double target = GetSampleRate() * seconds;
  // Negative and NaN targets seek to the start; the top of the range is kept whole.
  FLAC__uint64 sample = 0;
  if (target >= 9223372036854775808.0) {
    sample = static_cast<FLAC__uint64>(target - 9223372036854775808.0) + (FLAC__uint64{1} << 63);
  } else if (target > 0.0) {
    sample = static_cast<FLAC__uint64>(target);
  } else {
    seconds = 0.0;
  }
  FLAC__stream_decoder_flush(decoder_);
  // The seek itself delivers the frame it lands in: queue and resampler restart just before that
  // frame, so a seek that fails leaves both as they were.
  restart_pending_ = true;
  restart_seconds_ = seconds;
  const bool landed = FLAC__stream_decoder_seek_absolute(decoder_, sample);
  const bool restarted = !restart_pending_;
  restart_pending_ = false;
  if (landed && !restarted) RestartAt(seconds);
  if (landed || restarted) ended_ = false;
}

void FlacSource::DeliverFrame(const FLAC__Frame* frame, const FLAC__int32* const buffer[]) {
  const int frames = static_cast<int>(frame->header.blocksize);
  const int channels = static_cast<int>(frame->header.channels);
  const int bits = static_cast<int>(frame->header.bits_per_sample);
  if (frames <= 0 || channels < 1 || bits < 1 || bits > 32) return;
  if (probing_) {
    // libFLAC hands over only frames that pass their check, so a false sync among foreign bytes
    // does not set the format.
    file_rate_ = static_cast<double>(frame->header.sample_rate);
    bits_per_sample_ = bits;
    have_frame_format_ = true;
    return;
  }
  if (restart_pending_) {
    restart_pending_ = false;
    RestartAt(restart_seconds_);
  }
  if (double* room = DirectRoom(frames)) {
    ConvertFlacFrame(buffer, channels, frames, bits, room);
    return;
  }
  converted_.resize(static_cast<size_t>(frames) * 2);
  ConvertFlacFrame(buffer, channels, frames, bits, converted_.data());
  DeliverFrames(converted_.data(), frames);
}

FLAC__StreamDecoderReadStatus FlacSource::ReadCallback(const FLAC__StreamDecoder*,
                                                       FLAC__byte buffer[], size_t* bytes,
                                                       void* client) {
  if (client == nullptr) return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
  const int64_t n = Self(client)->reader_.Read(buffer, static_cast<int64_t>(*bytes));
  *bytes = static_cast<size_t>(n);
  // Nothing read is the end, also after a read error or a truncation: libFLAC then stops asking.
  return n > 0 ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE
               : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}

FLAC__StreamDecoderSeekStatus FlacSource::SeekCallback(const FLAC__StreamDecoder*,
                                                       FLAC__uint64 offset, void* client) {
  if (client == nullptr) return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  Self(client)->reader_.SetPosition(static_cast<int64_t>(offset));
  return FLAC__STREAM_DECODER_SEEK_STATUS_OK;
}

FLAC__StreamDecoderTellStatus FlacSource::TellCallback(const FLAC__StreamDecoder*,
                                                       FLAC__uint64* offset, void* client) {
  if (client == nullptr) return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
  const BufferedReader& reader = Self(client)->reader_;
  *offset = reader.IsOpen() ? static_cast<FLAC__uint64>(reader.GetPosition())
                            : static_cast<FLAC__uint64>(-1);
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus FlacSource::LengthCallback(const FLAC__StreamDecoder*,
                                                           FLAC__uint64* length, void* client) {
  if (client == nullptr) return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
  *length = static_cast<FLAC__uint64>(Self(client)->reader_.GetSize());
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool FlacSource::EofCallback(const FLAC__StreamDecoder*, void* client) {
  if (client == nullptr) return true;
  const BufferedReader& reader = Self(client)->reader_;
  // At or past the end: a file truncated while open leaves the position beyond its size.
  return reader.GetPosition() >= reader.GetSize();
}

FLAC__StreamDecoderWriteStatus FlacSource::WriteCallback(const FLAC__StreamDecoder*,
                                                         const FLAC__Frame* frame,
                                                         const FLAC__int32* const buffer[],
                                                         void* client) {
  if (client == nullptr) return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  Self(client)->DeliverFrame(frame, buffer);
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacSource::MetadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                                  void* client) {
  if (client == nullptr || metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  FlacSource* self = Self(client);
  const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
  self->file_rate_ = static_cast<double>(info.sample_rate);
  self->bits_per_sample_ = static_cast<int>(info.bits_per_sample);
  self->length_samples_ = static_cast<int64_t>(info.total_samples);
  self->have_stream_info_ = true;
}

void FlacSource::ErrorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

MediaSource* CreateUnopenedFlacSource(const char* type) {
  return CreateUnopenedOfType<FlacSource>(type, kFlacType);
}

MediaSource* CreateFlacSource(const char* path, const HostServices& host) {
  return CreateOpened<FlacSource>(path, kFlacExtension, host);
}

}  // namespace axo::flac
