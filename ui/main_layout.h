// Where the twelve panels (four columns, three rows) and the library go in the main window.
#pragma once

#include <QRect>
#include <QSize>
#include <array>

namespace axo::ui {

constexpr int kTrackCount = 12;
// The library rows that stay in sight however short the window (above the compact view's least).
constexpr int kLibraryRowsInSight = 8;

struct MainLayout {
  std::array<QRect, kTrackCount> panels;  // panel k at index k - 1
  QRect library;
};

// `library_height` is the least height the library needs below the grid (its search box, header
// and kLibraryRowsInSight rows), 0 without a library. Where three rows of full panels leave it
// less, the panels are made lower, down to the compact view's height; with room to spare they
// keep their full height and the library takes the rest.
MainLayout ComputeMainLayout(const QSize& client, bool compact_view, int library_height);

// The smallest client area that still shows everything in the compact view: the three rows of
// panels whole, each panel as wide as it is built (room for its five transport buttons, which
// the normal view shows), and a strip of the library below.
QSize MinimumClientSize();

}  // namespace axo::ui
