#include "tools/wav_output.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace axo::tool {
namespace {

// A WAV file states its sizes in 32 bits; the headers take the rest.
constexpr double kMaxDataBytes = UINT32_MAX - 4096.0;

size_t SampleBytes(WavFormat format) {
  switch (format) {
    case WavFormat::kInt16:
      return 2;
    case WavFormat::kFloat32:
      return 4;
    case WavFormat::kFloat64:
      return 8;
  }
  return 8;
}

std::string SystemReason() {
  return errno != 0 ? std::error_code(errno, std::generic_category()).message() : "write error";
}

std::string TooLarge(double bytes) {
  char text[160];
  std::snprintf(text, sizeof text,
                "%.1f GiB of audio is more than a WAV file can hold (4 GiB); try --format s16 or "
                "a lower --rate",
                bytes / (1024.0 * 1024 * 1024));
  return text;
}

}  // namespace

bool WavOutput::Open(const std::string& path, int sample_rate, int channels, WavFormat format,
                     double expected_frames, std::string* error) {
  path_ = path;
  channels_ = channels;
  frame_bytes_ = SampleBytes(format) * static_cast<size_t>(channels);
  const double expected_bytes = expected_frames * static_cast<double>(frame_bytes_);
  if (expected_bytes > kMaxDataBytes) {
    *error = "cannot write " + path + ": " + TooLarge(expected_bytes);
    return false;
  }
  if (!output_.Begin(path, error)) return false;
  errno = 0;
  if (!writer_.Open(output_.write_path(), sample_rate, channels, format)) {
    *error = "cannot write " + path + ": " + SystemReason();
    return false;
  }
  return true;
}

bool WavOutput::Write(const double* interleaved, size_t frames) {
  if (!failure_.empty()) return false;
  const double bytes = static_cast<double>(writer_.frames_written() + frames) * frame_bytes_;
  errno = 0;
  if (writer_.Write(interleaved, frames)) return true;
  failure_ = bytes > kMaxDataBytes ? TooLarge(bytes) : SystemReason();
  return false;
}

bool WavOutput::Finish(std::string* error) {
  errno = 0;
  const bool closed = writer_.Close();
  if (closed && failure_.empty()) return true;
  if (failure_.empty()) failure_ = SystemReason();
  *error = "writing " + path_ + " failed: " + failure_;
  return false;
}

}  // namespace axo::tool
