#include "ui/load_progress_dialog.h"

#include <QProgressBar>
#include <QPushButton>

#include "ui/dialog_units.h"

namespace axo::ui {

LoadProgressDialog::LoadProgressDialog(EnginePort& engine, IniStore& ini, QWidget* owner,
                                       std::function<void()> on_closed)
    : ProgressDialogBase(ini, "load_wnd_x", "load_wnd_y", 50, owner, std::move(on_closed)),
      engine_(engine),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("load_superhost"));
  setWindowTitle(QStringLiteral("Loading media file"));
  setFixedSize(DialogX(215), DialogY(28));
  bar_->setGeometry(DialogRect(7, 7, 147, 14));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  cancel_->setGeometry(DialogRect(158, 7, 50, 14));
  cancel_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, &LoadProgressDialog::reject);
  connect(&poll_timer(), &QTimer::timeout, this, &LoadProgressDialog::Poll);
  poll_timer().start();
}

void LoadProgressDialog::Poll() {
  if (closed()) return;
  bar_->setRange(0, 100);
  if (!engine_.HasPendingLoad()) {
    CloseOnce();
    return;
  }
  bar_->setValue(engine_.LoadProgress());
}

void LoadProgressDialog::reject() {
  if (closed()) return;
  if (engine_.HasPendingLoad()) engine_.CancelLoad();
  CloseOnce();
}

}  // namespace axo::ui
