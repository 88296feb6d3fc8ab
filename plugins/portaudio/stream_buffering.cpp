#include "plugins/portaudio/stream_buffering.h"

#include <cmath>

namespace axo::portaudio {

StreamBuffering BufferingFor(double sample_rate) {
  constexpr double kBlockSeconds = 0.005;
  constexpr int kLatencyBlocks = 3;
  const double exponent = std::round(std::log2(sample_rate * kBlockSeconds));
  const unsigned long frames = 1ul << static_cast<int>(std::fmax(exponent, 5.0));
  return {frames, kLatencyBlocks * static_cast<double>(frames) / sample_rate};
}

}  // namespace axo::portaudio
