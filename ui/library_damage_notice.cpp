#include "ui/library_damage_notice.h"

#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace axo::ui {
namespace {

constexpr int kMargin = 12;

}  // namespace

LibraryDamageNotice::LibraryDamageNotice(QWidget* parent, std::function<void()> rescan)
    : QWidget(parent),
      text_(new QLabel(this)),
      rescan_(new QPushButton(QStringLiteral("Scan media library paths"), this)) {
  setObjectName(QStringLiteral("library_damage_notice"));
  setAutoFillBackground(true);
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  connect(rescan_, &QPushButton::clicked, this, [rescan = std::move(rescan)] { rescan(); });
  hide();
}

void LibraryDamageNotice::Show(const std::string& reason) {
  if (reason.empty()) {
    hide();
    return;
  }
  // Written in the list's colours, over the list's place.
  QPalette palette = parentWidget()->palette();
  palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
  palette.setColor(QPalette::Window, palette.color(QPalette::Base));
  setPalette(palette);
  text_->setText(QStringLiteral("The library database cannot be read (%1), so the list would not "
                                "be the whole library. A scan of the media library paths makes "
                                "it anew.")
                     .arg(QString::fromStdString(reason)));
  show();
  raise();
}

void LibraryDamageNotice::resizeEvent(QResizeEvent*) {
  const int text_width = std::max(0, width() - 2 * kMargin);
  const int text_height = text_->heightForWidth(text_width);
  text_->setGeometry(kMargin, kMargin, text_width, text_height);
  const QSize button = rescan_->sizeHint();
  rescan_->setGeometry(kMargin, 2 * kMargin + text_height, button.width(), button.height());
}

}  // namespace axo::ui
