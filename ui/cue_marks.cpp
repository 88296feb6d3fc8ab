#include "ui/cue_marks.h"

#include <string>

#include "ui/pixel_font.h"

namespace axo::ui {
namespace {

const QColor kLoopShade(0, 170, 255, 70);
const QColor kLoopEdge(0, 170, 255);
const QColor kHotCue(255, 170, 0);

}  // namespace

void PaintCueMarks(QPainter& painter, const WaveformState& state, int height,
                   const std::function<std::optional<int>(double seconds)>& column) {
  if (state.looping) {
    const std::optional<int> start = column(state.loop_start_seconds);
    const std::optional<int> end = column(state.loop_end_seconds);
    if (start && end) {
      // At least a column wide, so that a loop shorter than one still shows.
      const int width = std::max(*end - *start, 1);
      painter.fillRect(*start, 0, width, height, kLoopShade);
      painter.fillRect(*start, 0, 1, height, kLoopEdge);
      painter.fillRect(*start + width - 1, 0, 1, height, kLoopEdge);
    }
  }
  for (size_t i = 0; i < state.hot_cues.size(); ++i) {
    if (state.hot_cues[i] < 0.0) continue;
    const std::optional<int> x = column(state.hot_cues[i]);
    if (!x) continue;
    painter.fillRect(*x, 0, 1, height, kHotCue);
    painter.fillRect(*x, 0, kPixelFontCell + 2, kPixelFontCell + 1, kHotCue);
    DrawPixelText(painter, QPoint(*x + 1, 1), std::to_string(i + 1), Qt::black);
  }
}

}  // namespace axo::ui
