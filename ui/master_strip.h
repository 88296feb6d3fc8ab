// The master strip at the right of the menu bar: the master gain, the mix's meters (peak, RMS and
// peak hold per channel) with the loudest hold in dBFS, the clip count (a click resets it), the
// limiter (a click switches it; its gain reduction while it works), the crossfader's position (a
// click moves it there) and the headphone split when it is on. It reads a MasterSnapshot the main
// window hands it at every refresh and acts only through EnginePort commands.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include "engine/master_snapshot.h"
#include "ui/engine_port.h"
#include "ui/level_display.h"

namespace axo::ui {

// Where the strip's parts go in a strip `height` pixels high.
struct MasterStripGeometry {
  QRect gain;
  QRect meter;
  QRect hold;
  QRect clip;
  QRect limiter;
  QRect crossfader;  // the track the knob runs along, "A" left of it, "B" right
  QRect split;
  int width = 0;
};
MasterStripGeometry ComputeMasterStripGeometry(int height);

class MasterStrip : public QWidget {
 public:
  MasterStrip(EnginePort& engine, QWidget* parent);

  // The reading of one refresh, taken at `now` seconds of a steady clock.
  void Refresh(const MasterSnapshot& snapshot, double now);
  // Clears the clip count and the peak holds.
  void ResetMeters();

  QSize sizeHint() const override;
  const MasterStripGeometry& geometry_of_parts() const { return geometry_; }
  // The texts as drawn, for tests.
  QString gain_text() const { return gain_text_; }
  QString hold_text() const { return hold_text_; }
  QString clip_text() const { return clip_text_; }
  QString limiter_text() const { return limiter_text_; }
  const LevelDisplay& level() const { return level_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void DrawBox(QPainter& painter, const QRect& rect, const QString& text, const QColor& fill);
  void DrawCrossfader(QPainter& painter);

  EnginePort& engine_;
  MasterStripGeometry geometry_;
  MasterSnapshot snapshot_;
  LevelDisplay level_;
  QString gain_text_;
  QString hold_text_;
  QString clip_text_;
  QString limiter_text_;
};

}  // namespace axo::ui
