// AXO's entry point: a Qt application on the user-interface thread; everything else is start-up.
#include <QApplication>

#include "app/qt_message_boxes.h"
#include "app/startup.h"
#include "platform/program_folder.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  axo::QtMessageBoxes boxes;
  axo::StartupEnvironment environment;
  environment.program_folder = axo::ProgramFolder();
  environment.boxes = &boxes;
  return axo::RunStartup(environment);
}
