// A tiny 8 x 8 pixel font for the drag label of the overview view (digits and ':' only).
#pragma once

#include <QColor>
#include <QPoint>
#include <string_view>

class QPainter;

namespace axo::ui {

constexpr int kPixelFontCell = 8;

// Draws `text` with its top-left corner at `origin`; characters without a glyph leave an empty
// cell.
void DrawPixelText(QPainter& painter, QPoint origin, std::string_view text, const QColor& colour);

}  // namespace axo::ui
