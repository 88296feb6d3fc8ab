#include "app/main_window_factory.h"

#include <QMainWindow>

namespace axo {

MainWindowHandle CreateMainWindow(AppContext& context) {
  // The main-window module fills this window (track panels, library, engine, audio output) and
  // supplies its HandleKeyMessage; until then it is an empty main window that closing ends.
  auto* window = new QMainWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle("AXO");
  window->show();
  return {window, nullptr};
}

}  // namespace axo
