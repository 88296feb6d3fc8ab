// The one place that decides which main window start-up creates.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

#include "app/app_context.h"
#include "ui/main_window.h"

namespace axo {

struct MainWindowHandle {
  // Owned by start-up until it destroys itself (closing, Exit, relaunch); null when it was
  // destroyed during its own initialisation. Its destruction ends the message loop.
  QWidget* window = nullptr;
  // Offered every key event of the application first; true when it consumed the event.
  std::function<bool(QObject* target, QEvent* event)> handle_key_message;
};

using MainWindowFactory = std::function<MainWindowHandle(AppContext& context)>;

// Creates and initialises AXO's main window.
MainWindowHandle CreateMainWindow(AppContext& context);
// The same with some of the window's services replaced (a test's file chooser, for one).
MainWindowHandle CreateMainWindowWith(AppContext& context, ui::MainWindowServices services);

}  // namespace axo
