// The SoundTouch settings AXO plays music with, shared by the plug-in and its benchmark.
#pragma once

#include <SoundTouch.h>

namespace axo {

// Sequence and seek window stay automatic: SoundTouch then shortens its sequences as the tempo
// rises, which keeps fast scans (tempo 4) intelligible and slow play (0.25) free of stutter. The
// quick seek finds the splice point in a fraction of the full search's time; on music the
// difference is inaudible, and with twelve decks the CPU matters. The anti-alias filter stays on
// at 32 taps so that raising the pitch does not fold high partials back into the audible band.
inline void ApplyMusicTuning(soundtouch::SoundTouch& st) {
  st.setSetting(SETTING_SEQUENCE_MS, 0);
  st.setSetting(SETTING_SEEKWINDOW_MS, 0);
  st.setSetting(SETTING_OVERLAP_MS, 8);
  st.setSetting(SETTING_USE_QUICKSEEK, 1);
  st.setSetting(SETTING_USE_AA_FILTER, 1);
  st.setSetting(SETTING_AA_FILTER_LENGTH, 32);
}

}  // namespace axo
