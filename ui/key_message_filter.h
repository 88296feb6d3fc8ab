// The application-wide event filter that offers every event to the main window's key handling
// before it reaches its target. It forgets the window as soon as the window's teardown has run.
#pragma once

#include <QObject>
#include <QPointer>

#include "ui/main_window.h"

namespace axo::ui {

class KeyMessageFilter : public QObject {
 public:
  void SetWindow(MainWindow* window) { window_ = window; }
  MainWindow* window() const { return window_.data(); }

  bool eventFilter(QObject* target, QEvent* event) override {
    MainWindow* window = window_.data();
    if (!window || window->destroyed()) return false;
    return window->HandleKeyMessage(target, event);
  }

 private:
  QPointer<MainWindow> window_;
};

}  // namespace axo::ui
