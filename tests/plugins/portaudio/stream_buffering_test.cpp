// The device block and latency asked of PortAudio, at every rate AXO offers.
#include "plugins/portaudio/stream_buffering.h"

#include <gtest/gtest.h>

#include <bit>

namespace axo::portaudio {
namespace {

TEST(StreamBufferingTest, PowerOfTwoBlocksAndTenToTwentyMillisecondsAtEveryRate) {
  for (double rate : {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0,
                      96000.0, 176400.0, 192000.0}) {
    SCOPED_TRACE(rate);
    const StreamBuffering b = BufferingFor(rate);
    EXPECT_TRUE(std::has_single_bit(b.frames_per_buffer));
    EXPECT_GE(b.latency_seconds, 0.010);
    EXPECT_LE(b.latency_seconds, 0.020);
    // Several blocks in flight, so one late callback does not drop out.
    EXPECT_GE(b.latency_seconds * rate, 2.0 * b.frames_per_buffer);
  }
  EXPECT_EQ(BufferingFor(44100.0).frames_per_buffer, 256u);
}

}  // namespace
}  // namespace axo::portaudio
