#include "ui/key_map_window.h"

#include <QPainter>
#include <algorithm>

namespace axo::ui {
namespace {

constexpr PlacementKeys kKeyMapKeys{"keymap_wnd_x", 0,    "keymap_wnd_y", 50,
                                    "keymap_wnd_w", 1240, "keymap_wnd_h", 660};
constexpr int kMargin = 12;
constexpr int kSmallestText = 7;  // pixels
constexpr double kGap = 0.06;     // of a key width, between caps
const QColor kBackground(0x22, 0x22, 0x22);
const QColor kBoundCap(0x3a, 0x3a, 0x48);
const QColor kFreeCap(0x2c, 0x2c, 0x2c);
const QColor kCapName(240, 240, 240);
const QColor kFreeName(110, 110, 110);

QColor LineColour(int modifiers) {
  switch (modifiers) {
    case kNoModifier:
      return QColor(220, 220, 220);
    case kShift:
      return QColor(140, 200, 255);
    case kCtrl:
      return QColor(255, 200, 120);
    case kAlt:
      return QColor(150, 230, 150);
    default:
      return QColor(240, 150, 200);
  }
}

}  // namespace

KeyMapWindow::KeyMapWindow(QWidget* owner, IniStore& ini, std::function<void()> on_closed)
    : SecondaryWindow(owner, ini, kKeyMapKeys, QSize(1240, 660), true, std::move(on_closed)),
      caps_(KeyMapCaps()) {
  setObjectName(QStringLiteral("keymap_superhost"));
  setWindowTitle(QStringLiteral("Keyboard map"));
  setMinimumSize(930, 500);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QRectF KeyMapWindow::CapBox(const KeyCap& cap) const {
  const double unit = (width() - 2.0 * kMargin) / kKeyboardWidth;
  const double key_height = (height() - 2.0 * kMargin) / kKeyboardHeight;
  const double gap = unit * kGap;
  return QRectF(kMargin + cap.left * unit + gap / 2, kMargin + cap.top * key_height + gap / 2,
                cap.width * unit - gap, cap.height * key_height - gap);
}

// Where a cap's lines go: below its name, inside its border.
QRectF KeyMapWindow::LinesBox(const KeyCap& cap, const QFont& name_font) const {
  return CapBox(cap).adjusted(5, 3 + QFontMetrics(name_font).height() + 1, -4, -3);
}

// The one size for every cap's lines: the largest from `largest` down at which all of them fit.
QFont KeyMapWindow::LineFont(const QFont& name_font, int largest) const {
  QFont line_font = font();
  line_font.setPixelSize(kSmallestText);  // when nothing fits, the smallest
  for (int size = largest; size > kSmallestText; --size) {
    line_font.setPixelSize(size);
    const QFontMetrics metrics(line_font);
    const bool fits = std::all_of(caps_.begin(), caps_.end(), [&](const KeyCap& cap) {
      const QRectF room = LinesBox(cap, name_font);
      double used = 0;
      for (const KeyCapLine& line : cap.lines) {
        used += metrics
                    .boundingRect(room.toRect(), Qt::AlignLeft | Qt::TextWordWrap,
                                  QString::fromStdString(line.text))
                    .height();
      }
      return used <= room.height();
    });
    if (fits) break;
  }
  return line_font;
}

void KeyMapWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  painter.setRenderHint(QPainter::Antialiasing);
  const double unit = (width() - 2.0 * kMargin) / kKeyboardWidth;
  const double key_height = (height() - 2.0 * kMargin) / kKeyboardHeight;
  QFont name_font = font();
  name_font.setBold(true);
  name_font.setPixelSize(
      std::clamp(static_cast<int>(std::min(key_height * 0.17, unit * 0.2)), 9, 18));
  const QFont line_font =
      LineFont(name_font, std::clamp(static_cast<int>(unit * 0.16), kSmallestText, 16));
  for (const KeyCap& cap : caps_) {
    const QRectF box = CapBox(cap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(cap.lines.empty() ? kFreeCap : kBoundCap);
    painter.drawRoundedRect(box, 4, 4);
    painter.setFont(name_font);
    painter.setPen(cap.lines.empty() ? kFreeName : kCapName);
    painter.drawText(box.adjusted(5, 3, -4, -3), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(cap.name));
    painter.setFont(line_font);
    const QRectF lines = LinesBox(cap, name_font);
    double y = lines.top();
    for (const KeyCapLine& line : cap.lines) {
      const QString text = QString::fromStdString(line.text);
      const QRectF room(lines.left(), y, lines.width(), lines.bottom() - y);
      painter.setPen(LineColour(line.modifiers));
      QRectF used;
      painter.drawText(room, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, &used);
      y += used.height();
    }
  }
}

}  // namespace axo::ui
