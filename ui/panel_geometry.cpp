#include "ui/panel_geometry.h"

#include <algorithm>

namespace axo::ui {
namespace {

struct Anchored {
  int left, right;  // at the build width, right exclusive
  double left_anchor, right_anchor;
};

constexpr int W = kPanelBuildWidth;

constexpr Anchored kLabels[kLabelCount] = {
    {5, W / 2 - 10, 0, 0.5},
    {5, W - 5, 0, 1},
    {5, W - 5, 0, 1},
    {5, W, 0, 1},
    {5, W, 0, 1},
    {5, W, 0, 1},
    {45, W - 5, 0, 1},
};

constexpr Anchored kButtons[kButtonCount] = {
    {5, 45, 0, 0},    {50, 90, 0, 0},   {95, 135, 0, 0},
    {140, 180, 0, 0}, {185, 225, 0, 0}, {W - 45, W - 5, 1, 1},
};

constexpr Anchored kView = {5, 5 + W - 15, 0, 1};
// The deck's meter: two bars of 2 pixels along the top edge, above every row of text.
constexpr Anchored kLevelMeter = {5, W - 5, 0, 1};
constexpr int kLevelMeterHeight = 4;

// The rows from the top down, in pixels.
constexpr int kRow = 20;                // a line of text, or the buttons
constexpr int kTopRows = 5 + 4 * kRow;  // L1 to L4, the time in a row of its own
constexpr int kViewHeight = 50;         // each waveform view at full height
constexpr int kMinViewHeight = kRow;    // a view lower than this is left out
constexpr int kButtonGap = kRow;        // between the loudness line and the buttons
constexpr int kBottomMargin = 5;
// Without views and gap, the lowest panel that keeps the time in its own row.
constexpr int kNoViewsHeight = kTopRows + 3 * kRow + kBottomMargin;
static_assert(kNoViewsHeight + kButtonGap + 2 * kViewHeight == kFullPanelHeight);

QRect Place(const Anchored& a, int change, int top, int height) {
  const int left = a.left + static_cast<int>(a.left_anchor * change);
  const int right = a.right + static_cast<int>(a.right_anchor * change);
  return QRect(QPoint(left, top), QPoint(right - 1, top + height - 1));
}

// The heights of the scrolling and the overview view in `room`: halves while both keep their
// least height, else the overview alone (it is the one that seeks), else neither.
std::pair<int, int> ViewHeights(int room) {
  room = std::clamp(room, 0, 2 * kViewHeight);
  if (room >= 2 * kMinViewHeight) return {room / 2, room - room / 2};
  if (room >= kMinViewHeight) return {0, room};
  return {0, 0};
}

}  // namespace

PanelGeometry ComputePanelGeometry(int panel_width, int panel_height) {
  const int change = panel_width - W;
  PanelGeometry g;
  const bool time_row = panel_height >= kNoViewsHeight;
  for (int i = kL1Track; i <= kL4Time; ++i)
    g.labels[i] = Place(kLabels[i], change, 5 + i * kRow, kRow);
  g.labels[kL7TempoKey] = Place(kLabels[kL7TempoKey], change, 5, kRow);
  if (!time_row) {
    const QRect& l1 = g.labels[kL1Track];
    g.labels[kL4Time] =
        QRect(QPoint(l1.right() + 1, l1.top()), QPoint(g.labels[kL2Title].right(), l1.bottom()));
    g.time_right_aligned = true;
    // The artist's row keeps its left half, the tempo and key take the right one.
    QRect& artist = g.labels[kL3Artist];
    g.labels[kL7TempoKey] = QRect(QPoint(artist.center().x(), artist.top()), artist.bottomRight());
    artist.setRight(artist.center().x() - 1);
  }
  g.level_meter = Place(kLevelMeter, change, 0, kLevelMeterHeight);
  int y = time_row ? kTopRows : kTopRows - kRow;
  const int gap = time_row ? std::clamp(panel_height - kNoViewsHeight, 0, kButtonGap) : 0;
  const auto [scrolling, overview] = ViewHeights(panel_height - kNoViewsHeight - gap);
  if (scrolling > 0) g.scrolling_view = Place(kView, change, y, scrolling);
  y += scrolling;
  if (overview > 0) g.overview_view = Place(kView, change, y, overview);
  y += overview;
  // What follows is shown only where it fits whole.
  const auto fits = [panel_height](int top) { return top + kRow <= panel_height; };
  for (int i : {kL5Status, kL6Loudness}) {
    if (fits(y)) g.labels[i] = Place(kLabels[i], change, y, kRow);
    y += kRow;
  }
  y += gap;
  if (fits(y)) {
    for (int i = 0; i < kButtonCount; ++i) g.buttons[i] = Place(kButtons[i], change, y, kRow);
    g.load_visible = g.buttons[kStopButton].right() + 1 < g.buttons[kLoad].left();
  }
  return g;
}

bool OnRectOrItsEdges(const QRect& rect, const QPoint& point) {
  return !rect.isEmpty() && point.x() >= rect.left() && point.x() <= rect.right() + 1 &&
         point.y() >= rect.top() && point.y() <= rect.bottom() + 1;
}

}  // namespace axo::ui
