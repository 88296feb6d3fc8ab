#include "ui/scan_progress_dialog.h"

#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>

#include "ui/dialog_units.h"
#include "ui/window_placement.h"

namespace axo::ui {

ScanProgressDialog::ScanProgressDialog(library::MediaLibrary& library, library::LibraryList& list, IniStore& ini,
                                       QWidget* owner, std::function<void()> on_closed)
    : QDialog(owner),
      library_(library),
      list_(list),
      ini_(ini),
      on_closed_(std::move(on_closed)),
      status_(new QLineEdit(this)),
      file_(new QLineEdit(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      left_(StoredWindowCoordinate(ini.ReadInt("db_prog_wnd_x", 50))),
      top_(StoredWindowCoordinate(ini.ReadInt("db_prog_wnd_y", 50))) {
  setObjectName(QStringLiteral("db_prog_superhost"));
  setAttribute(Qt::WA_WindowPropagation);  // the main window's colours
  setWindowTitle(QStringLiteral("Scanning media library paths"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  setFixedSize(DialogX(219), DialogY(46));
  status_->setGeometry(DialogRect(7, 7, 150, 14));
  status_->setEnabled(false);
  file_->setGeometry(DialogRect(7, 25, 205, 14));
  file_->setEnabled(false);
  cancel_->setGeometry(DialogRect(162, 7, 50, 14));
  cancel_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, &ScanProgressDialog::reject);
  move(left_, top_);
  timer_.setInterval(200);
  connect(&timer_, &QTimer::timeout, this, &ScanProgressDialog::Poll);
  timer_.start();
}

void ScanProgressDialog::Poll() {
  if (closed_) return;
  if (!library_.ScanRunning()) {
    library_.FinishScan(list_);
    CloseOnce();
    return;
  }
  const library::ScanProgress progress = library_.scanner().Progress();
  status_->setText(QString::fromStdString(progress.status));
  file_->setText(QString::fromStdString(progress.file_name));
}

void ScanProgressDialog::reject() {
  if (closed_) return;
  // Also after the scan has ended: the query side is reopened and the list refilled.
  library_.CancelScan(list_);
  CloseOnce();
}

void ScanProgressDialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (!isVisible()) return;
  left_ = frameGeometry().left();
  top_ = frameGeometry().top();
}

void ScanProgressDialog::Dismiss() {
  if (!closed_) CloseOnce();
}

void ScanProgressDialog::CloseOnce() {
  closed_ = true;
  timer_.stop();
  {
    IniStore::Batch batch(ini_);
    ini_.WriteInt("db_prog_wnd_x", left_);
    ini_.WriteInt("db_prog_wnd_y", top_);
  }
  if (on_closed_) on_closed_();
  QDialog::done(QDialog::Rejected);
}

}  // namespace axo::ui
