#include "headless_output.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace axo {
namespace {

// The variable as a number, or `fallback` when unset, not a number or outside [low, high].
double NumberFromEnvironment(const char* name, double fallback, double low, double high) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (*end != '\0' || !(value >= low && value <= high)) return fallback;
  return value;
}

double PaceFromEnvironment() {
  const char* text = std::getenv("AXO_TEST_OUTPUT_PACE");
  if (text != nullptr && std::strcmp(text, "fast") == 0) return 0.0;
  if (text != nullptr && std::strcmp(text, "realtime") == 0) return 1.0;
  return NumberFromEnvironment("AXO_TEST_OUTPUT_PACE", 1.0, 1e-3, 1e6);
}

}  // namespace

HeadlessOutputConfig HeadlessOutputConfig::FromEnvironment() {
  HeadlessOutputConfig config;
  const char* wav = std::getenv("AXO_TEST_OUTPUT_WAV");
  if (wav != nullptr) config.wav_path = wav;
  config.pace = PaceFromEnvironment();
  config.channels = NumberFromEnvironment("AXO_TEST_OUTPUT_CHANNELS", 2, 2, 4) == 4 ? 4 : 2;
  config.block_frames =
      static_cast<int>(NumberFromEnvironment("AXO_TEST_OUTPUT_BLOCK_FRAMES", 512, 16, 65536));
  config.max_seconds = NumberFromEnvironment("AXO_TEST_OUTPUT_MAX_SECONDS", 300.0, 0.0, 1e7);
  const char* fail = std::getenv("AXO_TEST_OUTPUT_FAIL_OPEN");
  config.fail_open = fail != nullptr && std::strcmp(fail, "1") == 0;
  return config;
}

HeadlessOutput::HeadlessOutput(host::GetAudioDeviceSamplerate sample_rate)
    : sample_rate_function_(sample_rate) {}

HeadlessOutput::~HeadlessOutput() { Close(); }

bool HeadlessOutput::Open() {
  if (open_) return true;
  config_ = HeadlessOutputConfig::FromEnvironment();
  if (config_.fail_open) return false;
  sample_rate_ = static_cast<int>(std::lround(sample_rate_function_()));
  if (sample_rate_ < 1) return false;
  if (!config_.wav_path.empty() &&
      !wav_.Open(config_.wav_path, sample_rate_, config_.channels, WavFormat::kFloat64))
    return false;
  buffer_.assign(static_cast<size_t>(config_.block_frames) * config_.channels, 0.0);
  open_ = true;
  return true;
}

void HeadlessOutput::Close() {
  Halt();
  wav_.Close();
  open_ = false;
}

void HeadlessOutput::Start(MixAudioFunc mix) {
  if (!open_ || mix == nullptr || thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this, mix] { Pull(mix); });
}

void HeadlessOutput::Halt() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(stop_mutex_);
    stop_ = true;
  }
  stop_changed_.notify_all();
  thread_.join();
}

// Runs on the output's own thread, as a device callback would.
void HeadlessOutput::Pull(MixAudioFunc mix) {
  using Clock = std::chrono::steady_clock;
  const int frames = config_.block_frames;
  const int samples = frames * config_.channels;
  const double block_seconds = static_cast<double>(frames) / sample_rate_;
  // Whole blocks only; the small term keeps 0.25 s of 50 ms blocks at five despite rounding.
  const auto max_blocks = static_cast<uint64_t>(config_.max_seconds * sample_rate_ / frames + 1e-9);
  const uint64_t flush_every = std::max<uint64_t>(1, static_cast<uint64_t>(0.25 / block_seconds));
  const auto start = Clock::now();
  std::unique_lock lock(stop_mutex_);
  for (uint64_t block = 0; !stop_; ++block) {
    if (block >= max_blocks) {
      stop_changed_.wait(lock, [this] { return stop_; });
      break;
    }
    lock.unlock();
    std::fill(buffer_.begin(), buffer_.end(), 0.0);
    MixBuffer buffer{buffer_.data(), 0, samples * static_cast<int32_t>(sizeof(double))};
    mix(&buffer, samples, config_.channels);
    wav_.Write(buffer_.data(), frames);
    if ((block + 1) % flush_every == 0) wav_.Flush();
    lock.lock();
    if (config_.pace > 0.0) {
      const auto due =
          start + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>((block + 1) * block_seconds / config_.pace));
      stop_changed_.wait_until(lock, due, [this] { return stop_; });
    }
  }
}

}  // namespace axo
