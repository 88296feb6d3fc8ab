#include "ui/level_bars.h"

#include <cmath>

namespace axo::ui {
namespace {

const QColor kTrough(30, 30, 30);
const QColor kHold(255, 255, 255);

QColor ZoneColour(double db) {
  if (db > -3.0) return QColor(230, 40, 40);
  if (db > -9.0) return QColor(230, 200, 40);
  return QColor(40, 190, 60);
}

int Across(const QRect& bar, double db) {
  return static_cast<int>(std::lround(LevelDisplay::Fraction(db) * bar.width()));
}

// From the floor to `db`, each part in its zone's colour.
void FillTo(QPainter& painter, const QRect& bar, double db, int alpha) {
  const double zones[] = {-9.0, -3.0, 0.0};
  double from = LevelDisplay::kFloorDb;
  for (double edge : zones) {
    const double to = std::min(db, edge);
    if (to > from) {
      QColor colour = ZoneColour(to);
      colour.setAlpha(alpha);
      const int left = bar.left() + Across(bar, from);
      painter.fillRect(QRect(left, bar.top(), bar.left() + Across(bar, to) - left, bar.height()),
                       colour);
    }
    from = edge;
  }
}

void DrawBar(QPainter& painter, const QRect& bar, const LevelDisplay& level, int channel) {
  painter.fillRect(bar, kTrough);
  FillTo(painter, bar, level.peak_db(channel), 110);
  FillTo(painter, bar, level.rms_db(channel), 255);
  if (level.hold_db(channel) > LevelDisplay::kFloorDb) {
    const int x = bar.left() + Across(bar, level.hold_db(channel));
    painter.fillRect(QRect(std::min(x, bar.right() - 1), bar.top(), 2, bar.height()), kHold);
  }
}

}  // namespace

void DrawLevelBars(QPainter& painter, const QRect& rect, const LevelDisplay& level) {
  const int gap = rect.height() >= 7 ? 2 : 0;
  const int bar_height = (rect.height() - gap) / 2;
  DrawBar(painter, QRect(rect.left(), rect.top(), rect.width(), bar_height), level, 0);
  DrawBar(painter, QRect(rect.left(), rect.top() + bar_height + gap, rect.width(), bar_height),
          level, 1);
}

}  // namespace axo::ui
