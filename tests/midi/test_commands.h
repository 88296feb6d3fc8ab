// The deck command names the mapping tests accept.
#pragma once

#include <string_view>

#include "midi/mapping_file.h"

namespace axo::midi {

inline bool TestCommandKnown(std::string_view name) {
  for (std::string_view known : {"play", "stop", "pause", "cue-down", "cue-up"}) {
    if (name == known) return true;
  }
  return false;
}

// The mapping of `text`, which the test expects to parse.
inline Mapping ParsedMapping(std::string_view text) {
  Mapping mapping;
  std::string reason;
  if (!ParseMapping(text, TestCommandKnown, &mapping, &reason)) ADD_FAILURE() << reason;
  return mapping;
}

}  // namespace axo::midi
