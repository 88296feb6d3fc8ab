// A synthetic in-memory source for the engine benchmarks: one second of a swelling two-tone
// signal, delivered again and again until `seconds` have been read, at the cost of a copy.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/engine_settings.h"
#include "plugin_host/plugin_api.h"

namespace axo::bench {

class ToneSource : public MediaSource {
 public:
  ToneSource(double seconds, double rate)
      : rate_(rate), total_(static_cast<size_t>(seconds * rate) * 2) {
    table_.resize(static_cast<size_t>(rate) * 2);
    for (size_t i = 0; i < table_.size() / 2; ++i) {
      const double t = i / rate;
      const double swell = 0.3 + 0.2 * std::sin(2 * M_PI * t);
      table_[2 * i] = swell * std::sin(2 * M_PI * 440 * t);
      table_[2 * i + 1] = swell * std::sin(2 * M_PI * 660 * t);
    }
  }

  const char* GetType() override { return "TONE"; }
  const char* GetFilePath() override { return "/bench/tone"; }
  int GetChannels() override { return 2; }
  double GetSampleRate() override { return rate_; }
  double GetLength() override { return static_cast<double>(total_ / 2) / rate_; }
  int GetBitsPerSample() override { return 16; }
  double GetPosition() override { return static_cast<double>(position_ / 2) / rate_; }
  void Seek(double) override {}
  int ReadSamples(double* buffer, int count) override {
    size_t n = std::min<size_t>(count, total_ - position_);
    for (size_t done = 0; done < n;) {
      const size_t at = (position_ + done) % table_.size();
      const size_t run = std::min(n - done, table_.size() - at);
      std::copy_n(table_.begin() + at, run, buffer + done);
      done += run;
    }
    position_ += n;
    return static_cast<int>(n);
  }
  void Rewind() { position_ = 0; }

 private:
  const double rate_;
  const size_t total_;
  size_t position_ = 0;
  std::vector<double> table_;
};

// An engine at `rate` keeping `buffer_ms` queued per Track.
inline EngineSettings BenchSettings(double rate, int buffer_ms) {
  EngineSettings settings;
  settings.sample_rate = rate;
  settings.buffer_ms = buffer_ms;
  return settings;
}

// Every file opens as 30 s of the tone; no pitch shifter, so blocks pass unchanged.
inline EngineServices ToneServices(double rate) {
  EngineServices services;
  services.create_source = [rate](const char*) -> MediaSource* {
    return new ToneSource(30.0, rate);
  };
  return services;
}

}  // namespace axo::bench
