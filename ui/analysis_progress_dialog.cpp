#include "ui/analysis_progress_dialog.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "ui/dialog_units.h"

namespace axo::ui {

AnalysisProgressDialog::AnalysisProgressDialog(AnalysisPort& analysis, IniStore& ini,
                                               QWidget* owner, std::function<void()> on_closed)
    : ProgressDialogBase(ini, "analysis_prog_wnd_x", "analysis_prog_wnd_y", 200, owner,
                         std::move(on_closed)),
      analysis_(analysis),
      status_(new QLabel(this)),
      bar_(new QProgressBar(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)) {
  setObjectName(QStringLiteral("analysis_prog_superhost"));
  setWindowTitle(QStringLiteral("Analysing media library"));
  setFixedSize(DialogX(219), DialogY(46));
  status_->setGeometry(DialogRect(7, 7, 150, 14));
  bar_->setGeometry(DialogRect(7, 25, 205, 14));
  bar_->setTextVisible(false);
  cancel_->setGeometry(DialogRect(162, 7, 50, 14));
  cancel_->setDefault(true);
  connect(cancel_, &QPushButton::clicked, this, &AnalysisProgressDialog::reject);
  connect(&poll_timer(), &QTimer::timeout, this, &AnalysisProgressDialog::Poll);
  poll_timer().start();
  Poll();
}

void AnalysisProgressDialog::Poll() {
  if (closed()) return;
  const AnalysisProgress progress = analysis_.LibraryAnalysisProgress();
  if (!progress.running) return CloseOnce();
  status_->setText(QStringLiteral("%1 of %2 files").arg(progress.done).arg(progress.total));
  bar_->setRange(0, std::max(progress.total, 1));
  bar_->setValue(progress.done);
}

void AnalysisProgressDialog::reject() {
  if (closed()) return;
  analysis_.CancelLibraryAnalysis();
  CloseOnce();
}

}  // namespace axo::ui
