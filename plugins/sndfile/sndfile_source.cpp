#include "plugins/sndfile/sndfile_source.h"

#include <algorithm>
#include <cstdint>

#include "plugins/common/catch_all.h"
#include "plugins/common/creation.h"
#include "plugins/sndfile/front_channels.h"
#include "plugins/sndfile/sndfile_format.h"
#include "plugins/sndfile/stereo_frames.h"

namespace axo::sndfile {
namespace {

// Frames asked of libsndfile per read: enough to fill a host call of 4096 doubles, and a block
// of at most 64 Ki doubles whatever the channel count.
int64_t BlockFrames(int channels) { return std::clamp<int64_t>(65536 / channels, 1, 2048); }

}  // namespace

SndfileSource::SndfileSource(const char* type) : InputSource(type) {}

SndfileSource::SndfileSource() : InputSource(kWavType) {}

bool SndfileSource::Open(const char* path, const HostServices& host) {
  if (!OpenFile(path, host)) return false;
  if (!file_.Open(&reader_)) return false;
  front_ = FrontChannels(reader_, file_);
  file_rate_ = static_cast<double>(file_.SampleRate());
  bits_per_sample_ = file_.BitsPerSample();
  // libsndfile states SF_COUNT_MAX when it cannot tell the length.
  length_samples_ = file_.Frames() > 0 && file_.Frames() < SF_COUNT_MAX ? file_.Frames() : 0;
  interleaved_.resize(static_cast<size_t>(BlockFrames(file_.Channels()) * file_.Channels()));
  return AcceptRate(host);
}

const char* SndfileSource::GetType() {
  return file_.IsOpen() ? file_.TypeName() : InputSource::GetType();
}

void SndfileSource::DecodeFor(int count) {
  if (!file_.IsOpen()) return;
  const int channels = file_.Channels();
  const int64_t block = BlockFrames(channels);
  while (!ended_ && queue_.Available() < static_cast<size_t>(count)) {
    const int64_t wanted =
        (static_cast<int64_t>(count) - static_cast<int64_t>(queue_.Available()) + 1) / 2;
    const int64_t frames = file_.ReadFrames(interleaved_.data(), std::min(wanted, block));
    if (frames == 0) {
      ended_ = true;
      DeliverEndOfStream();
      return;
    }
    if (double* room = DirectRoom(static_cast<int>(frames))) {
      TakeStereo(interleaved_.data(), channels, front_, frames, room);
      continue;
    }
    stereo_.resize(static_cast<size_t>(frames) * 2);
    TakeStereo(interleaved_.data(), channels, front_, frames, stereo_.data());
    DeliverFrames(stereo_.data(), static_cast<int>(frames));
  }
}

void SndfileSource::SeekFile(double seconds) {
  if (!file_.IsOpen()) return;
  const double target = GetSampleRate() * seconds;
  // Negative and NaN targets seek to the start.
  if (!(target > 0.0)) seconds = 0.0;
  if (target >= 9.2e18) return;
  const int64_t frame = target > 0.0 ? static_cast<int64_t>(target) : 0;
  if (!file_.SeekFrame(frame)) return;
  RestartAt(seconds);
  ended_ = false;
}

MediaSource* CreateUnopenedSndfileSource(const char* type) {
  const char* known = KnownType(type);
  if (known == nullptr) return nullptr;
  return CatchAll(static_cast<MediaSource*>(nullptr), [known] { return new SndfileSource(known); });
}

MediaSource* CreateSndfileSource(const char* path, const HostServices& host) {
  return CreateOpened<SndfileSource>(path, kExtensions, host);
}

}  // namespace axo::sndfile
