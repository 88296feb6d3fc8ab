// Mappings the tests write as text, read with the player's deck commands.
#pragma once

#include <string_view>

#include "midi/deck_actions.h"
#include "midi/mapping_file.h"

namespace axo::midi {

// The mapping of `text`, which the test expects to parse.
inline Mapping ParsedMapping(std::string_view text) {
  Mapping mapping;
  std::string reason;
  if (!ParseMapping(text, ButtonCommandProblem, &mapping, &reason)) ADD_FAILURE() << reason;
  return mapping;
}

}  // namespace axo::midi
