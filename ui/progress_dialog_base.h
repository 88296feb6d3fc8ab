// What the loading and the scanning dialogs share: modal, opened where the user last left it (two
// ini keys, written when it closes), a poll timer, and one close that first tells the owner, so
// the owner can forget the dialog before it deletes itself.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <string>

#include "platform/ini_store.h"

namespace axo::ui {

class ProgressDialogBase : public QDialog {
 public:
  // Closes without acting on what the dialog follows (the owner is going away).
  void Dismiss();

 protected:
  ProgressDialogBase(IniStore& ini, std::string x_key, std::string y_key, int poll_ms,
                     QWidget* owner, std::function<void()> on_closed);
  void moveEvent(QMoveEvent* event) override;
  // Stops the timer, writes the position, tells the owner and closes; once only.
  void CloseOnce();
  bool closed() const { return closed_; }
  QTimer& poll_timer() { return timer_; }

 private:
  IniStore& ini_;
  const std::string x_key_;
  const std::string y_key_;
  std::function<void()> on_closed_;
  QTimer timer_;
  int left_;
  int top_;
  bool closed_ = false;
};

}  // namespace axo::ui
