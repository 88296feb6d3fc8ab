// The front pair of an AIFF or AIFC file: its CHAN chunk (a speaker layout) names the channels,
// else AIFF's order for the channel count does. libsndfile 1.2 reads the chunk but answers no
// positions from it.
#pragma once

#include "platform/buffered_reader.h"
#include "plugins/sndfile/stereo_frames.h"

namespace axo::sndfile {

// For a file of `channels` (2 or more): front left and front right by the CHAN chunk's layout
// (a known layout, a speaker bitmap or one label per channel). Without a chunk that says, by
// AIFF's order: left, right and more for up to 4 channels; left, left centre, centre, right,
// right centre, surround for 6.
StereoPair AiffFrontChannels(BufferedReader& reader, int channels);

}  // namespace axo::sndfile
