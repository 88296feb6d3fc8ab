// Shared by the FLAC plug-in tests: what libFLAC's own decoding of a file should be delivered as.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/fixtures/flac_fixture.h"
#include "tests/support/read_to_end.h"
#include "tests/support/test_host.h"

namespace axo::testing {

// The delivered form of libFLAC's output: first two channels (mono on both), value x 2^-(bits-1).
inline std::vector<double> DeliveredForm(const fixtures::ReferenceDecode& reference, int bits) {
  std::vector<double> out;
  const double scale = std::ldexp(1.0, 1 - bits);
  // Every frame of a fixture has the stream's channel count.
  const unsigned channels = reference.frame_channels.empty() ? 1 : reference.frame_channels[0];
  for (size_t at = 0; at + channels <= reference.samples.size(); at += channels) {
    out.push_back(reference.samples[at] * scale);
    out.push_back(reference.samples[at + (channels >= 2 ? 1 : 0)] * scale);
  }
  return out;
}

}  // namespace axo::testing
