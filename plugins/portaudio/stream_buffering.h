// The device block and latency AXO asks PortAudio for.
#pragma once

namespace axo::portaudio {

struct StreamBuffering {
  unsigned long frames_per_buffer;
  double latency_seconds;
};

// A power-of-two block of about 5 ms (sound servers, PipeWire above all, handle those best) and a
// latency of three blocks, 12 to 18 ms at every supported rate: short enough for cueing, long
// enough that a busy desktop does not make the output drop out.
StreamBuffering BufferingFor(double sample_rate);

}  // namespace axo::portaudio
