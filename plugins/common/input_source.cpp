#include "plugins/common/input_source.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace axo {

namespace {

// Output frames collected per produce pass.
constexpr int kPassFrames = 2048;

}  // namespace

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
  const DiskReadSettings disk = host.ReadSettings();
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
  resampler_.SetFeedMode(true);
  int remaining = frame_count;
  for (;;) {
    int take = 0;
    if (remaining > 0) {
      double* room = nullptr;
      take = std::min(resampler_.Prepare(remaining, 2, &room), remaining);
      // Copy from where the previous passes stopped, not from the block's start.
      std::copy_n(frames + static_cast<size_t>(frame_count - remaining) * 2, static_cast<size_t>(take) * 2, room);
    }
    double* out = queue_.Append(static_cast<size_t>(kPassFrames) * 2);
    const int produced = resampler_.Produce(out, take, kPassFrames, 2);
    queue_.DropLast(static_cast<size_t>(kPassFrames - produced) * 2);
    remaining -= take;
    if (produced == 0 && (remaining < 1 || take == 0)) break;
  }
}

void InputSource::DeliverEndOfStream() {
  if (flushed_ || PassesThrough()) return;
  flushed_ = true;
  for (;;) {
    double* out = queue_.Append(static_cast<size_t>(kPassFrames) * 2);
    const int produced = resampler_.Flush(out, kPassFrames, 2);
    queue_.DropLast(static_cast<size_t>(kPassFrames - produced) * 2);
    if (produced == 0) break;
  }
}

void InputSource::RestartAt(double seconds) {
  queue_.Clear();
  resampler_.Reset();
  flushed_ = false;
  position_ = seconds;
}

}  // namespace axo
