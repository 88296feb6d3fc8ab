#include "ui/credits_roll.h"

namespace axo::ui {
namespace {

constexpr int kStartTop = 178;
constexpr int kGapAdvance = 32;
constexpr int kLastGapAdvance = 150;
constexpr int kLineAdvance = 16;
constexpr int kLineAdvanceAfterLastGap = 32;
constexpr int kRestartOffset = -32;

}  // namespace

CreditsRoll::CreditsRoll(std::vector<CreditsEntry> entries)
    : entries_(std::move(entries)), last_gap_(entries_.size()) {
  for (size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i].text.empty()) {
      last_gap_ = i;
      break;
    }
  }
  for (size_t i = 0; i < entries_.size(); ++i) total_advance_ += AdvanceOf(i);
  // The offset at which the last entry has risen out of the image.
  end_offset_ = (388 + total_advance_) - 105;
}

int CreditsRoll::AdvanceOf(size_t entry) const {
  if (entries_[entry].text.empty()) return entry == last_gap_ ? kLastGapAdvance : kGapAdvance;
  return entry < last_gap_ ? kLineAdvance : kLineAdvanceAfterLastGap;
}

std::vector<CreditsRoll::Line> CreditsRoll::VisibleLines() const {
  std::vector<Line> lines;
  int top = kStartTop - offset_;
  for (size_t i = 0; i < entries_.size(); ++i) {
    top += AdvanceOf(i);
    if (entries_[i].text.empty()) continue;
    if (top >= -16 && top <= kHeight) lines.push_back({i, top});
  }
  return lines;
}

void CreditsRoll::Advance() {
  if (offset_ <= end_offset_) {
    ++offset_;
    return;
  }
  opacity_ -= opacity_ >= 221 ? 1 : 20;
  if (opacity_ < 1) {
    opacity_ = 255;
    offset_ = kRestartOffset;
  }
}

}  // namespace axo::ui
