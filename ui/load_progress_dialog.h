// The modal "Loading media file" dialog: follows the pending load and lets the user cancel it. It
// closes and deletes itself; `on_closed` runs first so its owner can forget it before it goes.
// The keys typed into it go on to the main window (see MainWindow::HandleKeyMessage).
#pragma once

#include <functional>

#include "platform/ini_store.h"
#include "ui/engine_port.h"
#include "ui/progress_dialog_base.h"

class QProgressBar;
class QPushButton;

namespace axo::ui {

class LoadProgressDialog : public ProgressDialogBase {
 public:
  LoadProgressDialog(EnginePort& engine, IniStore& ini, QWidget* owner,
                     std::function<void()> on_closed);

  void Poll();
  QProgressBar* progress_bar() const { return bar_; }
  QPushButton* cancel_button() const { return cancel_; }

 protected:
  void reject() override;

 private:
  EnginePort& engine_;
  QProgressBar* bar_;
  QPushButton* cancel_;
};

}  // namespace axo::ui
