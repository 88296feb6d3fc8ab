// Where the labels, views and buttons of a track panel go for a given panel width. The panel is
// built 230 pixels wide; each edge follows a change of width by its anchor (0, 0.5 or 1).
#pragma once

#include <QRect>
#include <array>

namespace axo::ui {

enum PanelLabel { kL1Track, kL2Title, kL3Artist, kL4Time, kL5Status, kL6Loudness, kLabelCount };
enum PanelButtonId { kPause, kRewind, kForward, kPlayButton, kStopButton, kLoad, kButtonCount };

struct PanelGeometry {
  std::array<QRect, kLabelCount> labels;
  std::array<QRect, kButtonCount> buttons;
  QRect scrolling_view;
  QRect overview_view;
  bool load_visible = false;  // "LOAD" only while it does not overlap "STOP"
  bool time_right_aligned = false;
};

constexpr int kPanelBuildWidth = 230;

PanelGeometry ComputePanelGeometry(int panel_width, bool compact_view);

// Whether `point` lies on `rect` with its right and bottom edge lines counted in: the loudness
// details show while the pointer is anywhere up to and on the label's outline.
bool OnRectOrItsEdges(const QRect& rect, const QPoint& point);

}  // namespace axo::ui
