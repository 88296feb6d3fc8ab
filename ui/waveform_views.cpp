#include "ui/waveform_views.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/cue_marks.h"
#include "ui/panel_text.h"
#include "ui/pixel_font.h"
#include "ui/waveform_math.h"

namespace axo::ui {
namespace {

const QColor kBackground(51, 51, 51);
const QColor kPlayhead(255, 0, 0);
const QColor kDragMarker(0, 255, 0);

// The engine's pixels as an image without copying them; alpha is ignored, the views copy opaque.
QImage BorrowImage(const ArgbImageView& view) {
  return QImage(reinterpret_cast<const uchar*>(view.pixels), view.width, view.height,
                static_cast<qsizetype>(view.stride_pixels) * 4, QImage::Format_RGB32);
}

}  // namespace

WaveformState WaveformStateOf(const TrackSnapshot& track) {
  WaveformState state{track.loaded && track.slot_exists && track.complete, track.position_seconds,
                      track.length_seconds, track.load_generation};
  std::copy(std::begin(track.hot_cue_seconds), std::end(track.hot_cue_seconds),
            state.hot_cues.begin());
  state.looping = track.looping;
  state.loop_start_seconds = track.loop_start_seconds;
  state.loop_end_seconds = track.loop_end_seconds;
  return state;
}

WaveformView::WaveformView(int track_number, EnginePort& engine, QWidget* parent)
    : QWidget(parent), track_number_(track_number), engine_(engine) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::ArrowCursor);
}

void WaveformView::SetState(const WaveformState& state) {
  if (state == state_) return;
  state_ = state;
  update();
}

void ScrollingWaveformView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  if (!state().ready) return;
  const bool drawn =
      engine().VisitFullWaveform(track_number(), height(), [&](const ArgbImageView& image) {
        const ColumnSpan span =
            ScrollingSpan(state().position_seconds, kColumnsPerSecond, image.width, width());
        if (span.width <= 0) return;
        painter.drawImage(QRect(span.target_x, 0, span.width, image.height), BorrowImage(image),
                          QRect(span.source_x, 0, span.width, image.height));
      });
  if (!drawn) return;
  PaintCueMarks(painter, state(), height(), [this](double seconds) {
    return ScrollingColumn(seconds, state().position_seconds, kColumnsPerSecond, width());
  });
  painter.fillRect(width() / 2, 0, 1, height(), kPlayhead);
}

void ScrollingWaveformView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) engine().SetCurrentTrack(track_number());
}

void OverviewWaveformView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  const int w = width();
  if (state().ready) {
    const bool drawn = engine().VisitFitWaveform(
        track_number(), w, height(),
        [&](const ArgbImageView& image) { painter.drawImage(QPoint(0, 0), BorrowImage(image)); });
    if (drawn) {
      PaintCueMarks(painter, state(), height(), [this, w](double seconds) {
        return TimeToColumn(seconds, w, state().length_seconds);
      });
    }
    const auto playhead = TimeToColumn(state().position_seconds, w, state().length_seconds);
    if (drawn && playhead && *playhead >= 0 && *playhead <= w)
      painter.fillRect(*playhead, 0, 1, height(), kPlayhead);
  }
  if (drag_x_ >= 0 && drag_x_ <= w) {
    const int x = drag_x_ == w ? w - 1 : drag_x_;
    const std::string label = x == 0 ? MinutesSecondsText(0.0) : MinutesSecondsText(drag_target_);
    painter.fillRect(x, 0, 1, height(), kDragMarker);
    const int text_width = static_cast<int>(label.size()) * kPixelFontCell;
    const int text_x = (x == 0 || x < w / 2) ? x + 2 : x - 2 - text_width;
    DrawPixelText(painter, QPoint(text_x, 0), label, kDragMarker);
  }
}

void OverviewWaveformView::TrackPointer(int x) {
  const double length = state().length_seconds;
  drag_target_ = SeekTargetSeconds(x, width(), length);
  drag_x_ = TimeToColumn(drag_target_, width(), length).value_or(-1);
  update();
}

void OverviewWaveformView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  engine().SetCurrentTrack(track_number());
  dragging_ = true;  // the press grabs the mouse until the release, with or without media
  TrackPointer(event->position().toPoint().x());
}

void OverviewWaveformView::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_) TrackPointer(event->position().toPoint().x());
}

void OverviewWaveformView::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) return;
  dragging_ = false;
  // Without a length there is no time under the pointer, so nothing is cued or sought.
  const TrackSnapshot track = engine().Snapshot(track_number());
  if (track.length_seconds > 0.0) {
    if (!track.playing) {
      engine().Run({TrackAction::kPlay});
      engine().Run({TrackAction::kTogglePause});
    }
    engine().Run({TrackAction::kSeekTo, drag_target_});
  }
  drag_target_ = 0.0;
  drag_x_ = -1;
  update();
}

}  // namespace axo::ui
