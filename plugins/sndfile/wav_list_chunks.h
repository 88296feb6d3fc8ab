// libsndfile 1.2 reads a WAV file's LIST chunks (INFO strings, cue labels) on opening, and also an
// INFO chunk standing alone at the top level, in RIFF and RF64 files alike; some damaged ones send
// it into a loop that runs for minutes. The decoder needs none of them (the tag reader walks LIST
// chunks itself), so libsndfile is shown each as a JUNK chunk of the same size, which it skips.
// (Its Wave64 and AIFF readers showed no such loop on damaged text chunks, and it refuses BW64.)
#pragma once

#include <vector>

#include "platform/buffered_reader.h"
#include "plugins/sndfile/wav_data_size.h"

namespace axo::sndfile {

// For a RIFF or RF64 WAVE file: one patch per top-level LIST or INFO chunk, renaming it JUNK.
// Nothing for others.
std::vector<HeaderPatch> ListChunksAsJunk(BufferedReader& reader);

}  // namespace axo::sndfile
