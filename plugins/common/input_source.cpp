#include "plugins/common/input_source.h"

#include <algorithm>

#include "plugins/common/catch_all.h"

namespace axo {

double InputSource::GetLength() { return static_cast<double>(length_samples_) / file_rate_; }

void InputSource::Seek(double seconds) {
  try {
    SeekFile(seconds);
  } catch (...) {
    failed_ = true;  // half done, a seek leaves decoder and queue out of step: the stream ends
  }
}

int InputSource::ReadSamples(double* buffer, int count) {
  if (buffer == nullptr || count <= 0 || failed_) return 0;
  const int n = CatchAll(-1, [&] { return Read(buffer, count); });
  if (n >= 0) return n;
  failed_ = true;
  return 0;
}

int InputSource::Read(double* buffer, int count) {
  wanted_ = static_cast<size_t>(count);
  CollectResampled();
  if (queue_.Available() < wanted_) DecodeFor(count);
  const int n = static_cast<int>(queue_.Read(buffer, static_cast<size_t>(count)));
  position_ += static_cast<double>(n / GetChannels()) / device_rate_;
  return n;
}

bool InputSource::OpenFile(const char* path, const HostServices& host) {
  path_ = path;
  device_rate_ = host.DeviceRate();
  const HostReadMode disk = host.ReadSettings();
  return reader_.Open(path, disk.mode, disk.buffer_size, disk.buffer_count);
}

bool InputSource::AcceptRate(const HostServices& host) {
  if (!(file_rate_ >= kMinFileRate)) return false;
  resampler_.SetMode(host.Resample());
  return true;
}

bool InputSource::PassesThrough() const { return RatesMatch(device_rate_, file_rate_); }

double* InputSource::DirectRoom(int frame_count) {
  return PassesThrough() ? queue_.Append(static_cast<size_t>(frame_count) * 2) : nullptr;
}

void InputSource::DeliverFrames(const double* frames, int frame_count) {
  if (frame_count <= 0) return;
  if (PassesThrough()) {
    queue_.Append(frames, static_cast<size_t>(frame_count) * 2);
    return;
  }
  const double in_rate = std::max(file_rate_, 1.0);
  const double out_rate = std::max(device_rate_, 1.0);
  if (in_rate != resampler_.InRate() || out_rate != resampler_.OutRate())
    resampler_.SetRates(in_rate, out_rate);
  resampler_.Push(frames, frame_count, 2);
  CollectResampled();
}

void InputSource::CollectResampled() {
  if (PassesThrough()) return;
  if (!pass_) pass_.reset(new double[static_cast<size_t>(kResamplePassFrames) * 2]);
  while (queue_.Available() < wanted_) {
    const int produced = flushing_ ? resampler_.Flush(pass_.get(), kResamplePassFrames, 2)
                                   : resampler_.Pull(pass_.get(), kResamplePassFrames, 2);
    if (produced <= 0) return;
    queue_.Append(pass_.get(), static_cast<size_t>(produced) * 2);
  }
}

void InputSource::DeliverEndOfStream() {
  if (flushing_ || PassesThrough()) return;
  flushing_ = true;
  CollectResampled();
}

void InputSource::RestartAt(double seconds) {
  queue_.Clear();
  resampler_.Reset();
  flushing_ = false;
  position_ = seconds;
}

}  // namespace axo
