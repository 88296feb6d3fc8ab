// Fills a slot the way the load step does: Reset, Reserve, blocks of 4096 doubles, Finish; and
// compares what two measurements found.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/antidote_slot.h"

namespace axo::test {

inline void LoadSlot(AntidoteSlot& slot, const std::vector<double>& samples, double seconds) {
  slot.Reset();
  ASSERT_TRUE(slot.Reserve(seconds));
  for (size_t at = 0; at < samples.size(); at += 4096) {
    slot.Append(samples.data() + at, static_cast<int>(std::min<size_t>(4096, samples.size() - at)));
  }
  slot.Finish();
}

// Every measured figure exactly equal (minus infinity where neither measured it).
inline void ExpectSameMeasurements(const LoudnessFigures& got, const LoudnessFigures& want) {
  EXPECT_EQ(got.momentary_max, want.momentary_max);
  EXPECT_EQ(got.shortterm_max, want.shortterm_max);
  EXPECT_EQ(got.integrated, want.integrated);
  EXPECT_EQ(got.loudness_range, want.loudness_range);
  EXPECT_EQ(got.sample_peak, want.sample_peak);
  EXPECT_EQ(got.true_peak, want.true_peak);
}

}  // namespace axo::test
