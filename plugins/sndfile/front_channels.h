// Which two channels of a multichannel file play: its front left and front right, by the channel
// order of its format (libsndfile hands channels over in the file's order).
#pragma once

#include "platform/buffered_reader.h"
#include "plugins/sndfile/sound_file.h"
#include "plugins/sndfile/stereo_frames.h"

namespace axo::sndfile {

// For the opened `file` that `reader` holds. WAV: by the channel mask, else channels 0 and 1.
// AIFF: aiff_channels.h. Ogg Vorbis, and Opus of mapping family 1: by Vorbis's order (left,
// centre, right ... for 3 and 5 to 8 channels). Both 0 for a mono file.
StereoPair FrontChannels(BufferedReader& reader, const SoundFile& file);

}  // namespace axo::sndfile
