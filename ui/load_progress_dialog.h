// The modal "Loading media file" dialog: follows the pending load and lets the user cancel it. It
// closes and deletes itself; `on_closed` runs first so its owner can forget it before it goes.
#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>

#include "platform/ini_store.h"
#include "ui/engine_port.h"

class QProgressBar;
class QPushButton;

namespace axo::ui {

class LoadProgressDialog : public QDialog {
 public:
  LoadProgressDialog(EnginePort& engine, IniStore& ini, QWidget* owner, std::function<void()> on_closed);

  void Poll();
  // Closes without cancelling (the owner is going away).
  void Dismiss();
  QProgressBar* progress_bar() const { return bar_; }
  QPushButton* cancel_button() const { return cancel_; }

 protected:
  void reject() override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void CloseOnce();

  EnginePort& engine_;
  IniStore& ini_;
  std::function<void()> on_closed_;
  QProgressBar* bar_;
  QPushButton* cancel_;
  QTimer timer_;
  int left_;
  int top_;
  bool closed_ = false;
};

}  // namespace axo::ui
