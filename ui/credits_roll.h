// The about window's scrolling credits, without a timer or a painter: where each entry stands at
// the current offset, and how one frame moves the roll on (rise, fade, restart from below).
#pragma once

#include <string>
#include <vector>

namespace axo::ui {

// One line of the credits; an empty text is a gap. `alternative`, when not empty, is shown while
// Ctrl is held.
struct CreditsEntry {
  std::string text;
  std::string alternative;
};

class CreditsRoll {
 public:
  static constexpr int kWidth = 630;
  static constexpr int kHeight = 210;

  explicit CreditsRoll(std::vector<CreditsEntry> entries);

  struct Line {
    size_t entry;
    int top;
  };
  // The text entries to draw at the current offset, top to bottom: those with -16 <= top <= 210.
  std::vector<Line> VisibleLines() const;

  // Ends a frame: past the end the text fades (by 1 while the opacity is 221 or more, then by 20)
  // and, once gone, the roll restarts just below the image; otherwise the text rises one pixel.
  void Advance();

  const std::vector<CreditsEntry>& entries() const { return entries_; }
  int offset() const { return offset_; }
  int opacity() const { return opacity_; }
  int end_offset() const { return end_offset_; }
  // The advance of every entry together.
  int total_advance() const { return total_advance_; }

 private:
  int AdvanceOf(size_t entry) const;

  std::vector<CreditsEntry> entries_;
  size_t last_gap_;  // entries_.size() when there is no gap
  int total_advance_ = 0;
  int end_offset_ = 0;
  int offset_ = 0;
  int opacity_ = 255;
};

}  // namespace axo::ui
