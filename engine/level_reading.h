// What a level meter shows for a stereo pair, as the windows read it: per channel the largest
// |sample| since the last reading and the RMS of the last 300 ms, both as linear amplitudes (1 is
// full scale). A damaged track's NaN or infinite samples read as infinite.
#pragma once

namespace axo {

struct LevelReading {
  double peak[2] = {0.0, 0.0};
  double rms[2] = {0.0, 0.0};
};

}  // namespace axo
