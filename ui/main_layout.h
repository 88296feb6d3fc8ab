// Where the twelve panels (four columns, three rows) and the library go in the main window.
#pragma once

#include <QRect>
#include <QSize>
#include <array>

namespace axo::ui {

constexpr int kTrackCount = 12;

struct MainLayout {
  std::array<QRect, kTrackCount> panels;  // panel k at index k - 1
  QRect library;
};

MainLayout ComputeMainLayout(const QSize& client, bool compact_view);

// The smallest client area that still shows everything in the compact view: the three rows of
// panels whole, each panel as wide as it is built (room for its five transport buttons, which
// the normal view shows), and a strip of the library below.
QSize MinimumClientSize();

}  // namespace axo::ui
