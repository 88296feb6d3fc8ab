#include "ui/main_layout.h"

#include "ui/panel_geometry.h"

namespace axo::ui {

namespace {

constexpr int kCompactPitch = 64;
constexpr int kLibraryStrip = 64;  // the library's header and a few entries

}  // namespace

MainLayout ComputeMainLayout(const QSize& client, bool compact_view) {
  const int w = (client.width() - 2) / 4;
  const int pitch = compact_view ? kCompactPitch : 272;
  const int panel_height = compact_view ? kCompactPitch - 2 : 270;
  MainLayout layout;
  for (int k = 0; k < kTrackCount; ++k) {
    const int column = k % 4;
    const int row = k / 4;
    layout.panels[k] = QRect(column * w + 2, row * pitch + 2, w - 2, panel_height);
  }
  layout.library = QRect(0, 3 * pitch + 2, client.width(), client.height() - 3 * pitch);
  return layout;
}

QSize MinimumClientSize() {
  return QSize(4 * (kPanelBuildWidth + 2) + 2, 3 * kCompactPitch + 2 + kLibraryStrip);
}

}  // namespace axo::ui
