#include "ui/license_window.h"

#include <QVBoxLayout>

#include "ui/file_text.h"

namespace axo::ui {
namespace {

constexpr PlacementKeys kLicenseKeys{"license_wnd_x", 0, "license_wnd_y", 50};

}  // namespace

LicenseWindow::LicenseWindow(QWidget* owner, IniStore& ini, const std::string& path,
                             std::function<void()> on_closed)
    : SecondaryWindow(owner, ini, kLicenseKeys, QSize(400, 400), false, std::move(on_closed)),
      view_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("license_superhost"));
  setWindowTitle(QStringLiteral("AXO license"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  view_->setReadOnly(true);
  view_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  QPalette palette = view_->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  view_->setPalette(palette);
  view_->setPlainText(ReadFileText(path));
  view_->moveCursor(QTextCursor::Start);
  view_->setFocus(Qt::OtherFocusReason);
}

}  // namespace axo::ui
