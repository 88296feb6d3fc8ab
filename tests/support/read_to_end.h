// Reading a MediaSource the way the host does, to its first 0, for tests of every input format.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "plugin_host/plugin_api.h"

namespace axo::testing {

// Every double until the first 0, with `count` doubles asked per call; stops after `limit` calls
// so that a source that never ends fails the test instead of hanging it.
inline std::vector<double> ReadToEnd(MediaSource& source, int count = 4096, int limit = 1000000) {
  std::vector<double> all, buffer(static_cast<size_t>(count));
  for (int call = 0; call < limit; ++call) {
    const int n = source.ReadSamples(buffer.data(), count);
    if (n == 0) return all;
    all.insert(all.end(), buffer.begin(), buffer.begin() + n);
  }
  ADD_FAILURE() << "the source never ended";
  return all;
}

}  // namespace axo::testing
