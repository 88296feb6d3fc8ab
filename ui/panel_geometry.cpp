#include "ui/panel_geometry.h"

namespace axo::ui {
namespace {

struct Anchored {
  int left, top, right, bottom;  // at the build width, right and bottom exclusive
  double left_anchor, right_anchor;
};

constexpr int W = kPanelBuildWidth;

constexpr Anchored kLabels[kLabelCount] = {
    {5, 5, W / 2 - 10, 25, 0, 0.5}, {5, 25, W - 5, 45, 0, 1}, {5, 45, W - 5, 65, 0, 1},
    {5, 65, W, 85, 0, 1},           {5, 185, W, 205, 0, 1},   {5, 205, W, 225, 0, 1},
};

constexpr Anchored kButtons[kButtonCount] = {
    {5, 245, 45, 265, 0, 0},    {50, 245, 90, 265, 0, 0},   {95, 245, 135, 265, 0, 0},
    {140, 245, 180, 265, 0, 0}, {185, 245, 225, 265, 0, 0}, {W - 45, 245, W - 5, 265, 1, 1},
};

constexpr Anchored kScrolling = {5, 85, 5 + W - 15, 135, 0, 1};
constexpr Anchored kOverview = {5, 135, 5 + W - 15, 185, 0, 1};

QRect Place(const Anchored& a, int change) {
  const int left = a.left + static_cast<int>(a.left_anchor * change);
  const int right = a.right + static_cast<int>(a.right_anchor * change);
  return QRect(QPoint(left, a.top), QPoint(right - 1, a.bottom - 1));
}

}  // namespace

PanelGeometry ComputePanelGeometry(int panel_width, bool compact_view) {
  const int change = panel_width - W;
  PanelGeometry g;
  for (int i = 0; i < kLabelCount; ++i) g.labels[i] = Place(kLabels[i], change);
  for (int i = 0; i < kButtonCount; ++i) g.buttons[i] = Place(kButtons[i], change);
  g.scrolling_view = Place(kScrolling, change);
  g.overview_view = Place(kOverview, change);
  g.load_visible = g.buttons[kStopButton].right() + 1 < g.buttons[kLoad].left();
  if (compact_view) {
    const QRect& l1 = g.labels[kL1Track];
    g.labels[kL4Time] =
        QRect(QPoint(l1.right() + 1, l1.top()), QPoint(g.labels[kL2Title].right(), l1.bottom()));
    g.time_right_aligned = true;
  }
  return g;
}

bool OnRectOrItsEdges(const QRect& rect, const QPoint& point) {
  return point.x() >= rect.left() && point.x() <= rect.right() + 1 && point.y() >= rect.top() &&
         point.y() <= rect.bottom() + 1;
}

}  // namespace axo::ui
