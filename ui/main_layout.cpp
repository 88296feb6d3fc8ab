#include "ui/main_layout.h"

#include <algorithm>

#include "ui/panel_geometry.h"

namespace axo::ui {

namespace {

constexpr int kPanelGap = 2;
constexpr int kLibraryStrip = 64;  // the library's header and a few entries

}  // namespace

MainLayout ComputeMainLayout(const QSize& client, bool compact_view, int library_height) {
  const int w = (client.width() - kPanelGap) / 4;
  const int room = (client.height() - kPanelGap - std::max(library_height, 0)) / 3 - kPanelGap;
  const int panel_height =
      compact_view ? kCompactPanelHeight : std::clamp(room, kCompactPanelHeight, kFullPanelHeight);
  const int pitch = panel_height + kPanelGap;
  MainLayout layout;
  for (int k = 0; k < kTrackCount; ++k) {
    const int column = k % 4;
    const int row = k / 4;
    layout.panels[k] =
        QRect(column * w + kPanelGap, row * pitch + kPanelGap, w - kPanelGap, panel_height);
  }
  layout.library = QRect(0, 3 * pitch + kPanelGap, client.width(), client.height() - 3 * pitch);
  return layout;
}

QSize MinimumClientSize() {
  return QSize(4 * (kPanelBuildWidth + kPanelGap) + kPanelGap,
               3 * (kCompactPanelHeight + kPanelGap) + kPanelGap + kLibraryStrip);
}

}  // namespace axo::ui
