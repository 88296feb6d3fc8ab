// Pixel and time arithmetic of the two waveform views, kept apart from painting so that a zero or
// negative length never reaches a division.
#pragma once

#include <optional>

namespace axo::ui {

// Time under pointer x of a view `width` pixels wide showing `length_seconds`, clamped to the
// track. 0 when the length or the width is not positive.
double SeekTargetSeconds(int pointer_x, int width, double length_seconds);

// Column of time `seconds` in a view `width` wide; none when the length is not positive.
std::optional<int> TimeToColumn(double seconds, int width, double length_seconds);

// One run of image columns copied into the scrolling view.
struct ColumnSpan {
  int source_x = 0;
  int target_x = 0;
  int width = 0;  // 0: nothing to copy
};

// The columns of an image `image_width` wide that the scrolling view `view_width` wide shows with
// the playhead (in its middle) at `position_seconds`, `columns_per_second` columns per second.
// Column of time `seconds` in that scrolling view, left of 0 or right of the view when it is not
// in sight; none for a time that is not a usable number.
std::optional<int> ScrollingColumn(double seconds, double position_seconds, int columns_per_second,
                                   int view_width);

ColumnSpan ScrollingSpan(double position_seconds, int columns_per_second, int image_width,
                         int view_width);

}  // namespace axo::ui
