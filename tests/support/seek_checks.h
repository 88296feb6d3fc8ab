// Seeking checks shared by the input plug-in tests: a seek must give what a read from the start
// gives at that frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugin_host/plugin_api.h"
#include "tests/support/read_to_end.h"

namespace axo::testing {

// `whole` is the stream read from the start at the file's own `rate`. After one read, seeks to
// several times and expects the rest from each one's frame on, then seeks before the start and
// to NaN, which both start over.
inline void ExpectSeeksLandOnTheirFrames(MediaSource& source, const std::vector<double>& whole,
                                         double rate) {
  std::vector<double> buffer(4096);
  source.ReadSamples(buffer.data(), 4096);
  for (double seconds : {0.5, 0.1, 0.0, 0.99}) {
    source.Seek(seconds);
    EXPECT_DOUBLE_EQ(source.GetPosition(), seconds);
    const std::vector<double> rest = ReadToEnd(source);
    const size_t first = static_cast<size_t>(seconds * rate) * 2;
    ASSERT_EQ(rest.size(), whole.size() - first) << seconds;
    EXPECT_TRUE(
        std::equal(rest.begin(), rest.end(), whole.begin() + static_cast<std::ptrdiff_t>(first)))
        << seconds;
  }
  // Before the start, or not a number, is the start.
  for (double seconds : {-1.0, std::nan("")}) {
    source.Seek(seconds);
    EXPECT_EQ(source.GetPosition(), 0.0) << seconds;
    EXPECT_EQ(ReadToEnd(source), whole) << seconds;
  }
}

}  // namespace axo::testing
