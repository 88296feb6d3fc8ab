// A MediaSource over samples in memory, with the misbehaviours a plug-in might show.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plugin_host/plugin_api.h"

namespace axo::test {

struct SourceScript {
  std::vector<double> samples;  // interleaved stereo
  double sample_rate = 44100.0;
  std::optional<double> length;  // announced length; none: the true length
  int chunk = 0;                 // at most this many doubles per read (0: as asked)
  bool odd_chunks = false;       // answer odd counts (one double less than possible)
  int overshoot = 0;        // claim this many doubles more than were written (clamped by the host)
  int negative_after = -1;  // after this many reads answer -1
  std::string path = "/music/test.flac";
  std::function<void(int read_index)> before_read;  // e.g. to hold the load at a point
};

class TestSource : public MediaSource {
 public:
  explicit TestSource(SourceScript script) : script_(std::move(script)) { ++live_count; }
  ~TestSource() override { --live_count; }

  const char* GetType() override { return "TEST"; }
  const char* GetFilePath() override { return script_.path.c_str(); }
  int GetChannels() override { return 2; }
  double GetSampleRate() override { return script_.sample_rate; }
  double GetLength() override { return script_.length ? *script_.length : TrueLength(); }
  int GetBitsPerSample() override { return 16; }
  double GetPosition() override { return static_cast<double>(position_ / 2) / script_.sample_rate; }
  void Seek(double) override {}
  int ReadSamples(double* buffer, int count) override {
    if (script_.before_read) script_.before_read(reads_);
    if (script_.negative_after >= 0 && reads_ >= script_.negative_after) return -1;
    ++reads_;
    size_t n = std::min<size_t>(count, script_.samples.size() - position_);
    if (script_.chunk > 0) n = std::min<size_t>(n, script_.chunk);
    if (script_.odd_chunks && n > 1 && n % 2 == 0) --n;
    std::copy_n(script_.samples.begin() + position_, n, buffer);
    position_ += n;
    return static_cast<int>(n) + (n > 0 ? script_.overshoot : 0);
  }

  double TrueLength() const {
    return static_cast<double>(script_.samples.size() / 2) / script_.sample_rate;
  }

  static inline std::atomic<int> live_count{0};

 private:
  SourceScript script_;
  size_t position_ = 0;
  int reads_ = 0;
};

// `frames` stereo frames of (left(i), right(i)).
inline std::vector<double> Frames(size_t frames, const std::function<double(size_t)>& left,
                                  const std::function<double(size_t)>& right) {
  std::vector<double> samples(2 * frames);
  for (size_t i = 0; i < frames; ++i) {
    samples[2 * i] = left(i);
    samples[2 * i + 1] = right(i);
  }
  return samples;
}

inline SourceScript Script(std::vector<double> samples) {
  SourceScript script;
  script.samples = std::move(samples);
  return script;
}

inline std::vector<double> Constant(size_t frames, double left, double right) {
  return Frames(
      frames, [left](size_t) { return left; }, [right](size_t) { return right; });
}

}  // namespace axo::test
