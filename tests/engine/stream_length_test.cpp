#include "engine/stream_length.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace axo {
namespace {

TEST(StreamLength, OnlyAStreamShortByMoreThanOneFrameOrEmptyIsReported) {
  const StatedLength mp3{10.0, 44100.0, 1152.0 / 44100.0};
  struct Case {
    StatedLength stated;
    double delivered;
    const char* reason;  // "" when the stream counts as whole
  };
  const Case cases[] = {
      {mp3, 10.0, ""},
      {mp3, 10.0 - 1152.0 / 44100.0, ""},  // one frame short: an encoder's info frame
      {mp3, 10.0 - 1252.0 / 44100.0,
       "the audio ends after 9.972 s of the 10.000 s the file states"},
      {mp3, 12.0, ""},  // longer than stated plays as it is
      {mp3, 0.0, "the file holds no audio it can play"},
      {{0.0, 44100.0, 4608.0 / 44100.0}, 0.5, ""},  // no length stated
      {{std::numeric_limits<double>::quiet_NaN(), 44100.0, 0.1}, 0.5, ""},
      {{1.6e6, 44100.0, 4608.0 / 44100.0},
       0.01,
       "the audio ends after 0.010 s of the 1600000.000 s the file states"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShortStreamReason(c.stated, c.delivered), c.reason)
        << c.stated.seconds << " s stated, " << c.delivered;
  }
}

}  // namespace
}  // namespace axo
