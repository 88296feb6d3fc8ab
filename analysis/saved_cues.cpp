#include "analysis/saved_cues.h"

#include <cmath>

namespace axo::analysis {
namespace {

// Lengths are the decoded frames over the rate: the same audio gives the same double, a changed
// one differs by a frame at least (below 1e-6 s at any usual rate only for an impossible rate).
constexpr double kSameLength = 1e-9;

}  // namespace

CuesOnLoad CuesForLoad(const std::optional<SavedCues>& saved, const FileIdentity& now,
                       double length_seconds) {
  if (!saved || saved->cues.empty()) return {};
  if (saved->file == now || std::fabs(saved->length_seconds - length_seconds) <= kSameLength)
    return {saved->cues, false};
  return {{}, true};
}

}  // namespace axo::analysis
