#include "ui/progress_dialog_base.h"

#include <QMoveEvent>

#include "ui/window_placement.h"

namespace axo::ui {

ProgressDialogBase::ProgressDialogBase(IniStore& ini, std::string x_key, std::string y_key,
                                       int poll_ms, QWidget* owner, std::function<void()> on_closed)
    : QDialog(owner),
      ini_(ini),
      x_key_(std::move(x_key)),
      y_key_(std::move(y_key)),
      on_closed_(std::move(on_closed)),
      left_(StoredWindowCoordinate(ini.ReadInt(x_key_, 50))),
      top_(StoredWindowCoordinate(ini.ReadInt(y_key_, 50))) {
  setAttribute(Qt::WA_WindowPropagation);  // the main window's colours
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);
  move(left_, top_);
  timer_.setInterval(poll_ms);
}

void ProgressDialogBase::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (!isVisible()) return;
  left_ = frameGeometry().left();
  top_ = frameGeometry().top();
}

void ProgressDialogBase::Dismiss() {
  if (!closed_) CloseOnce();
}

void ProgressDialogBase::CloseOnce() {
  closed_ = true;
  timer_.stop();
  {
    IniStore::Batch batch(ini_);
    ini_.WriteInt(x_key_, left_);
    ini_.WriteInt(y_key_, top_);
  }
  // The owner forgets the dialog first; the deletion itself waits for the event loop.
  if (on_closed_) on_closed_();
  QDialog::done(QDialog::Rejected);
}

}  // namespace axo::ui
