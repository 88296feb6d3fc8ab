// The SoundTouch settings AXO plays music with, shared by the plug-in and its benchmark.
#pragma once

#include <SoundTouch.h>

namespace axo::soundtouch {

// Sequence and seek window stay automatic: SoundTouch then shortens its sequences as the tempo
// rises, which keeps fast scans (tempo 4) intelligible and slow play (0.25) free of stutter. The
// quick seek finds the splice point in a quarter to a half of the full search's time, and on
// tonal music its splices measured as clean as the full search's (the same residual, -45 to
// -60 dB, at every tempo from 0.25 to 4). The anti-alias filter keeps its 64 taps: raising the
// pitch must not fold high partials back into the audible band, and it costs little.
inline void ApplyMusicTuning(::soundtouch::SoundTouch& st) {
  st.setSetting(SETTING_SEQUENCE_MS, 0);
  st.setSetting(SETTING_SEEKWINDOW_MS, 0);
  st.setSetting(SETTING_OVERLAP_MS, 8);
  st.setSetting(SETTING_USE_QUICKSEEK, 1);
  st.setSetting(SETTING_USE_AA_FILTER, 1);
  st.setSetting(SETTING_AA_FILTER_LENGTH, 64);
}

}  // namespace axo::soundtouch
