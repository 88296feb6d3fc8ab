// The hot cues (numbered marks) and the loop being played (a shaded span) over a waveform view.
#pragma once

#include <QPainter>
#include <functional>
#include <optional>

#include "ui/waveform_views.h"

namespace axo::ui {

// Paints the marks of `state` over a view `height` high; `column` gives the column of a time,
// none where it has none.
void PaintCueMarks(QPainter& painter, const WaveformState& state, int height,
                   const std::function<std::optional<int>(double seconds)>& column);

}  // namespace axo::ui
