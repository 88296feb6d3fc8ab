// Where the labels, views and buttons of a track panel go for a given panel size. The panel is
// built 230 pixels wide; each edge follows a change of width by its anchor (0, 0.5 or 1). A panel
// lower than the full 270 pixels gives up room in this order: the waveform views (the scrolling
// view first), the gap above the buttons, the time's own row (it moves beside the track label),
// then the lines and buttons that no longer fit whole. At the compact view's 62 pixels only the
// first three rows are left.
#pragma once

#include <QRect>
#include <array>

namespace axo::ui {

enum PanelLabel {
  kL1Track,
  kL2Title,
  kL3Artist,
  kL4Time,
  kL5Status,
  kL6Loudness,
  kL7TempoKey,  // right of the number; in the compact view (the time is there) right of the artist
  kLabelCount
};
enum PanelButtonId { kPause, kRewind, kForward, kPlayButton, kStopButton, kLoad, kButtonCount };

// An empty rectangle is a part the panel's height leaves out.
struct PanelGeometry {
  std::array<QRect, kLabelCount> labels;
  std::array<QRect, kButtonCount> buttons;
  QRect scrolling_view;
  QRect overview_view;
  QRect level_meter;          // the deck's meter, along the top edge
  bool load_visible = false;  // "LOAD" only while it does not overlap "STOP"
  bool time_right_aligned = false;
};

constexpr int kPanelBuildWidth = 230;
constexpr int kFullPanelHeight = 270;
constexpr int kCompactPanelHeight = 62;

PanelGeometry ComputePanelGeometry(int panel_width, int panel_height);

// Whether `point` lies on `rect` with its right and bottom edge lines counted in: the loudness
// details show while the pointer is anywhere up to and on the label's outline.
bool OnRectOrItsEdges(const QRect& rect, const QPoint& point);

}  // namespace axo::ui
