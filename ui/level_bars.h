// Draws a LevelDisplay as two thin horizontal bars, left channel above right: the RMS solid, the
// peak a paler run beyond it, the hold a bright tick. Green to -9 dBFS, yellow to -3, red above.
#pragma once

#include <QPainter>
#include <QRect>

#include "ui/level_display.h"

namespace axo::ui {

void DrawLevelBars(QPainter& painter, const QRect& rect, const LevelDisplay& level);

}  // namespace axo::ui
