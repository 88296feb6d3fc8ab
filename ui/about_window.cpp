#include "ui/about_window.h"

#include <QGuiApplication>
#include <QPainter>

#include "ui/credits.h"

namespace axo::ui {
namespace {

constexpr PlacementKeys kAboutKeys{"about_wnd_x", 0, "about_wnd_y", 50};
const QColor kCreditsText(192, 192, 192);

}  // namespace

AboutWindow::AboutWindow(QWidget* owner, IniStore& ini, std::function<void()> on_closed)
    : SecondaryWindow(owner, ini, kAboutKeys, QSize(CreditsRoll::kWidth, CreditsRoll::kHeight),
                      false, std::move(on_closed)),
      roll_(AxoCredits()),
      image_(CreditsRoll::kWidth, CreditsRoll::kHeight, QImage::Format_RGB32),
      font_(QStringLiteral("Arial")) {
  setObjectName(QStringLiteral("about_superhost"));
  setWindowTitle(QStringLiteral("About AXO"));
  setFixedSize(CreditsRoll::kWidth, CreditsRoll::kHeight);
  setAttribute(Qt::WA_OpaquePaintEvent);
  font_.setPixelSize(14);  // a 16-pixel character cell
  image_.fill(Qt::black);
  timer_.setInterval(41);
  connect(&timer_, &QTimer::timeout, this, [this] {
    DrawFrame(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
    update();
  });
  timer_.start();
}

void AboutWindow::DrawFrame(bool alternative_texts) {
  image_.fill(Qt::black);
  QPainter painter(&image_);
  painter.setFont(font_);
  QColor color = kCreditsText;
  color.setAlpha(roll_.opacity());
  painter.setPen(color);
  const QFontMetrics metrics(font_);
  for (const CreditsRoll::Line& line : roll_.VisibleLines()) {
    const CreditsEntry& entry = roll_.entries()[line.entry];
    const std::string& text =
        alternative_texts && !entry.alternative.empty() ? entry.alternative : entry.text;
    const QString shown = QString::fromStdString(text);
    const int left = CreditsRoll::kWidth / 2 - metrics.horizontalAdvance(shown) / 2;
    painter.drawText(left, line.top + metrics.ascent(), shown);
  }
  painter.end();
  roll_.Advance();
}

void AboutWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  painter.drawImage(0, 0, image_);
}

}  // namespace axo::ui
