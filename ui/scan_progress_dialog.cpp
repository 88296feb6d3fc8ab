#include "ui/scan_progress_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "ui/count_texts.h"
#include "ui/dialog_units.h"

namespace axo::ui {

ScanProgressDialog::ScanProgressDialog(library::MediaLibrary& library, library::LibraryList& list,
                                       IniStore& ini, QWidget* owner,
                                       std::function<void()> on_closed)
    : ProgressDialogBase(ini, "db_prog_wnd_x", "db_prog_wnd_y", 200, owner, std::move(on_closed)),
      library_(library),
      list_(list),
      status_(new QLineEdit(this)),
      file_(new QLineEdit(this)),
      counts_(new QLineEdit(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("db_prog_superhost"));
  setWindowTitle(QStringLiteral("Scanning media library paths"));
  setFixedSize(DialogX(219), DialogY(64));
  status_->setGeometry(DialogRect(7, 7, 150, 14));
  status_->setEnabled(false);
  file_->setGeometry(DialogRect(7, 25, 205, 14));
  file_->setEnabled(false);
  // How far the scan has got: on a large library the file name alone changes too fast to tell.
  counts_->setGeometry(DialogRect(7, 43, 205, 14));
  counts_->setEnabled(false);
  cancel_->setGeometry(DialogRect(162, 7, 50, 14));
  cancel_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, &ScanProgressDialog::reject);
  connect(&poll_timer(), &QTimer::timeout, this, &ScanProgressDialog::Poll);
  poll_timer().start();
}

void ScanProgressDialog::Poll() {
  if (closed() || failed_) return;
  if (!library_.ScanRunning()) {
    library_.FinishScan(list_);
    const std::string& error = library_.scanner().last_error();
    if (error.empty()) {
      CloseOnce();
      return;
    }
    // Rows that could not be stored (a full disk, a read-only folder, another scan on the file):
    // the dialog stays, says why, and closes when the user has read it.
    failed_ = true;
    status_->setText(QString::fromUtf8(library::kStatusFailed));
    file_->setText(QString::fromStdString(error));
    file_->setToolTip(file_->text());
    file_->setCursorPosition(0);
    cancel_->setText(QStringLiteral("Close"));
    return;
  }
  const library::ScanProgress progress = library_.scanner().Progress();
  status_->setText(QString::fromStdString(progress.status));
  file_->setText(QString::fromStdString(progress.file_name));
  counts_->setText(
      QString::fromStdString(ScanCountText(static_cast<int64_t>(progress.files_handled),
                                           static_cast<int64_t>(progress.folders_walked))));
}

void ScanProgressDialog::reject() {
  if (closed()) return;
  // Also after the scan has ended: the query side is reopened and the list refilled.
  library_.CancelScan(list_);
  CloseOnce();
}

}  // namespace axo::ui
