// AXO's entry point: a Qt application on the user-interface thread; everything else is start-up.
#include <QApplication>

#include "app/startup.h"
#include "platform/program_folder.h"
#include "ui/window_message_boxes.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Start-up's boxes have no owner window. On the offscreen platform they go to stderr.
  axo::ui::WindowMessageBoxes boxes(nullptr);
  axo::StartupEnvironment environment;
  environment.program_folder = axo::ProgramFolder();
  environment.boxes = &boxes;
  return axo::RunStartup(environment);
}
