// Fills a slot the way the load step does: Reset, Reserve, blocks of 4096 doubles, Finish.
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

}  // namespace axo::test
