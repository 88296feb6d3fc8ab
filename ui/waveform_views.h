// The two waveform views of a track panel: the scrolling one (playhead fixed in the middle) and the
// overview (whole track, drag to seek). Both paint from the slot's ARGB images, borrowed for one
// paint.
#pragma once

#include <QWidget>
#include <array>

#include "ui/engine_port.h"

namespace axo::ui {

// What a view needs from one refresh; a view repaints only when this changes.
struct WaveformState {
  bool ready = false;  // Track loaded and slot complete
  double position_seconds = 0.0;
  double length_seconds = 0.0;
  uint64_t load_generation = 0;  // another file of the same length is another picture
  // Hot cues 1..8 in seconds (-1 where unset) and the loop being played, if any.
  std::array<double, TrackSnapshot::kHotCues> hot_cues{-1, -1, -1, -1, -1, -1, -1, -1};
  bool looping = false;
  double loop_start_seconds = 0.0;
  double loop_end_seconds = 0.0;
  bool operator==(const WaveformState&) const = default;
};

// The state of `track` as both views show it.
WaveformState WaveformStateOf(const TrackSnapshot& track);

class WaveformView : public QWidget {
 public:
  WaveformView(int track_number, EnginePort& engine, QWidget* parent);
  void SetState(const WaveformState& state);

 protected:
  int track_number() const { return track_number_; }
  EnginePort& engine() { return engine_; }
  const WaveformState& state() const { return state_; }

 private:
  const int track_number_;
  EnginePort& engine_;
  WaveformState state_;
};

class ScrollingWaveformView : public WaveformView {
 public:
  static constexpr int kColumnsPerSecond = 100;
  using WaveformView::WaveformView;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
};

class OverviewWaveformView : public WaveformView {
 public:
  using WaveformView::WaveformView;
  bool dragging() const { return dragging_; }
  int drag_x() const { return drag_x_; }
  double drag_target() const { return drag_target_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void TrackPointer(int x);

  bool dragging_ = false;
  int drag_x_ = -1;
  double drag_target_ = 0.0;
};

}  // namespace axo::ui
