// The plain function handed to AudioStreamer::Start, which has no room for a context pointer:
// it forwards to the render system set here (none: silence and 0 Tracks).
#pragma once

#include "plugin_host/plugin_api.h"

namespace axo {

class RenderSystem;

// Set before AudioStreamer::Start, cleared (null) after Halt.
void SetMixAudioTarget(RenderSystem* render_system);
int MixAudioCallback(MixBuffer* buffer, int sample_count, int channels);

}  // namespace axo
