#include "ui/master_strip.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/level_bars.h"

namespace axo::ui {
namespace {

const QColor kText(210, 210, 210);
const QColor kDim(120, 120, 120);
const QColor kBoxOff(60, 60, 60);
const QColor kClipping(200, 30, 30);
const QColor kLimiting(40, 150, 60);
const QColor kKnob(240, 240, 240);

// Widths of the parts, left to right, with a gap of kGap between them.
constexpr int kGap = 6;
constexpr int kGainWidth = 92;
constexpr int kMeterWidth = 160;
constexpr int kHoldWidth = 40;
constexpr int kClipWidth = 84;
constexpr int kLimiterWidth = 76;
constexpr int kFaderWidth = 120;  // with its "A" and "B"
constexpr int kSplitWidth = 40;
constexpr int kSideLetter = 10;

// "+1.5", "0.0", "-6.0"; "-inf" at the meter's floor.
QString Decibels(double db) {
  if (db <= LevelDisplay::kFloorDb) return QStringLiteral("-inf");
  return (db >= 0.05 ? QStringLiteral("+") : QString()) + QString::number(db, 'f', 1);
}

}  // namespace

MasterStripGeometry ComputeMasterStripGeometry(int height) {
  MasterStripGeometry g;
  int x = kGap;
  const auto next = [&](int width, int inset) {
    const QRect rect(x, inset, width, std::max(1, height - 2 * inset));
    x += width + kGap;
    return rect;
  };
  const int box_inset = std::max(1, height / 6);
  g.gain = next(kGainWidth, 0);
  g.meter = next(kMeterWidth, std::max(2, (height - 12) / 2));
  g.hold = next(kHoldWidth, 0);
  g.clip = next(kClipWidth, box_inset);
  g.limiter = next(kLimiterWidth, box_inset);
  const QRect fader = next(kFaderWidth, 0);
  g.crossfader = fader.adjusted(kSideLetter + 2, 0, -kSideLetter - 2, 0);
  g.split = next(kSplitWidth, box_inset);
  g.width = x;
  return g;
}

MasterStrip::MasterStrip(EnginePort& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
  setObjectName(QStringLiteral("master_strip"));
  QFont small = font();
  small.setPixelSize(11);
  setFont(small);
  geometry_ = ComputeMasterStripGeometry(std::max(16, sizeHint().height()));
  Refresh(MasterSnapshot{}, 0.0);
}

QSize MasterStrip::sizeHint() const { return QSize(ComputeMasterStripGeometry(20).width, 20); }

void MasterStrip::resizeEvent(QResizeEvent*) { geometry_ = ComputeMasterStripGeometry(height()); }

void MasterStrip::Refresh(const MasterSnapshot& snapshot, double now) {
  snapshot_ = snapshot;
  level_.Update(snapshot.main, now);
  gain_text_ = QStringLiteral("MASTER %1 dB").arg(Decibels(snapshot.gain_db));
  hold_text_ = Decibels(std::max(level_.hold_db(0), level_.hold_db(1)));
  clip_text_ = QStringLiteral("CLIP %1").arg(snapshot.clipped_samples);
  limiter_text_ = !snapshot.limiter ? QStringLiteral("LIM off")
                  : snapshot.limiter_reduction_db < -0.05
                      ? QStringLiteral("LIM %1").arg(Decibels(snapshot.limiter_reduction_db))
                      : QStringLiteral("LIM on");
  update();
}

void MasterStrip::ResetMeters() {
  engine_.Run({TrackAction::kResetClipCount});
  level_.Reset();
  snapshot_.clipped_samples = 0;
  clip_text_ = QStringLiteral("CLIP 0");
  update();
}

void MasterStrip::DrawBox(QPainter& painter, const QRect& rect, const QString& text,
                          const QColor& fill) {
  painter.fillRect(rect, fill);
  painter.setPen(kText);
  painter.drawText(rect, Qt::AlignCenter, text);
}

void MasterStrip::DrawCrossfader(QPainter& painter) {
  const QRect& track = geometry_.crossfader;
  const int middle = track.center().y();
  const auto side_colour = [this](CrossfaderSide side) {
    for (CrossfaderSide assigned : snapshot_.sides) {
      if (assigned == side) return kText;
    }
    return kDim;
  };
  painter.setPen(side_colour(CrossfaderSide::kA));
  painter.drawText(QRect(track.left() - kSideLetter - 2, 0, kSideLetter, height()), Qt::AlignCenter,
                   QStringLiteral("A"));
  painter.setPen(side_colour(CrossfaderSide::kB));
  painter.drawText(QRect(track.right() + 3, 0, kSideLetter, height()), Qt::AlignCenter,
                   QStringLiteral("B"));
  painter.fillRect(QRect(track.left(), middle - 1, track.width(), 3), kBoxOff);
  painter.fillRect(QRect(track.center().x(), middle - 4, 1, 9), kDim);
  const double along = (std::clamp(snapshot_.crossfader, -1.0, 1.0) + 1.0) / 2.0;
  const int x = track.left() + static_cast<int>(std::lround(along * (track.width() - 6)));
  painter.fillRect(QRect(x, middle - 5, 6, 11), kKnob);
}

void MasterStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
  painter.setPen(kText);
  painter.drawText(geometry_.gain, Qt::AlignVCenter | Qt::AlignRight, gain_text_);
  DrawLevelBars(painter, geometry_.meter, level_);
  // Red above full scale: the mix clips.
  painter.setPen(std::max(level_.hold_db(0), level_.hold_db(1)) > 0.0 ? kClipping : kText);
  painter.drawText(geometry_.hold, Qt::AlignVCenter | Qt::AlignLeft, hold_text_);
  DrawBox(painter, geometry_.clip, clip_text_, snapshot_.clipped_samples > 0 ? kClipping : kBoxOff);
  DrawBox(painter, geometry_.limiter, limiter_text_, snapshot_.limiter ? kLimiting : kBoxOff);
  DrawCrossfader(painter);
  if (snapshot_.headphones_split)
    DrawBox(painter, geometry_.split, QStringLiteral("SPLIT"), kBoxOff);
}

void MasterStrip::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (geometry_.clip.contains(point) || geometry_.meter.contains(point)) return ResetMeters();
  if (geometry_.limiter.contains(point)) return engine_.Run({TrackAction::kToggleLimiter});
  const QRect& track = geometry_.crossfader;
  if (point.x() >= track.left() && point.x() <= track.right()) {
    const double along = static_cast<double>(point.x() - track.left()) / track.width();
    engine_.Run({TrackAction::kSetCrossfader, std::round(along * 20.0) / 10.0 - 1.0});
  }
}

}  // namespace axo::ui
