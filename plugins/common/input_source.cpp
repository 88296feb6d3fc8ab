#include "plugins/common/input_source.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace axo {

double InputSource::GetLength() {
  return static_cast<double>(length_samples_) / file_rate_;
}

int InputSource::ReadSamples(double* buffer, int count) {
  if (buffer == nullptr || count <= 0) return 0;
  DecodeFor(count);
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

void InputSource::ConfigureResampler(const HostServices& host) {
  resampler_.SetMode(host.Resample());
}

bool InputSource::PassesThrough() const {
  const double largest = std::max(std::fabs(device_rate_), std::fabs(file_rate_));
  return std::fabs(device_rate_ - file_rate_) <= largest * std::numeric_limits<double>::epsilon();
}

double* InputSource::DirectRoom(int frame_count) {
  return PassesThrough() ? queue_.Append(static_cast<size_t>(frame_count) * 2) : nullptr;
}

void InputSource::DeliverFrames(const double* frames, int frame_count) {
  if (frame_count <= 0) return;
  if (PassesThrough()) {
    queue_.Append(frames, static_cast<size_t>(frame_count) * 2);
    return;
  }
  CollectResampled(frames, frame_count);
}

void InputSource::CollectResampled(const double* frames, int frame_count) {
  const double in_rate = std::max(file_rate_, 1.0);
  const double out_rate = std::max(device_rate_, 1.0);
  if (in_rate != resampler_.InRate() || out_rate != resampler_.OutRate()) resampler_.SetRates(in_rate, out_rate);
  std::vector<double> pass(static_cast<size_t>(kResamplePassFrames) * 2);
  FeedBlock(resampler_, frames, frame_count, 2, pass.data(), [this](const double* out, int produced) {
    queue_.Append(out, static_cast<size_t>(produced) * 2);
  });
}

void InputSource::DeliverEndOfStream() {
  if (flushed_ || PassesThrough()) return;
  flushed_ = true;
  std::vector<double> pass(static_cast<size_t>(kResamplePassFrames) * 2);
  FlushAll(resampler_, 2, pass.data(), [this](const double* out, int produced) {
    queue_.Append(out, static_cast<size_t>(produced) * 2);
  });
}

void InputSource::RestartAt(double seconds) {
  queue_.Clear();
  resampler_.Reset();
  flushed_ = false;
  position_ = seconds;
}

}  // namespace axo
