#include "ui/load_progress_dialog.h"

#include <QMoveEvent>
#include <QProgressBar>
#include <QPushButton>

#include "ui/dialog_units.h"
#include "ui/window_placement.h"

namespace axo::ui {

LoadProgressDialog::LoadProgressDialog(EnginePort& engine, IniStore& ini, QWidget* owner,
                                       std::function<void()> on_closed)
    : QDialog(owner),
      engine_(engine),
      ini_(ini),
      on_closed_(std::move(on_closed)),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      left_(StoredWindowCoordinate(ini.ReadInt("load_wnd_x", 50))),
      top_(StoredWindowCoordinate(ini.ReadInt("load_wnd_y", 50))) {
  setObjectName(QStringLiteral("load_superhost"));
  setAttribute(Qt::WA_WindowPropagation);  // the main window's colours
  setWindowTitle(QStringLiteral("Loading media file"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  setFixedSize(DialogX(215), DialogY(28));
  bar_->setGeometry(DialogRect(7, 7, 147, 14));
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  cancel_->setGeometry(DialogRect(158, 7, 50, 14));
  cancel_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, &LoadProgressDialog::reject);
  move(left_, top_);
  timer_.setInterval(50);
  connect(&timer_, &QTimer::timeout, this, &LoadProgressDialog::Poll);
  timer_.start();
}

void LoadProgressDialog::Poll() {
  if (closed_) return;
  bar_->setRange(0, 100);
  if (!engine_.HasPendingLoad()) {
    CloseOnce();
    return;
  }
  bar_->setValue(engine_.LoadProgress());
}

void LoadProgressDialog::reject() {
  if (closed_) return;
  if (engine_.HasPendingLoad()) engine_.CancelLoad();
  CloseOnce();
}

void LoadProgressDialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (!isVisible()) return;
  left_ = frameGeometry().left();
  top_ = frameGeometry().top();
}

void LoadProgressDialog::Dismiss() {
  if (!closed_) CloseOnce();
}

void LoadProgressDialog::CloseOnce() {
  closed_ = true;
  timer_.stop();
  {
    IniStore::Batch batch(ini_);
    ini_.WriteInt("load_wnd_x", left_);
    ini_.WriteInt("load_wnd_y", top_);
  }
  // The owner forgets the dialog first; the deletion itself waits for the event loop.
  if (on_closed_) on_closed_();
  QDialog::done(QDialog::Rejected);
}

}  // namespace axo::ui
