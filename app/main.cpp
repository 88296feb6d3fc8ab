// AXO's entry point: a Qt application on the user-interface thread; everything else is start-up.
#include <QApplication>
#include <string>
#include <vector>

#include "app/command_line_files.h"
#include "app/startup.h"
#include "platform/program_folder.h"
#include "ui/window_message_boxes.h"

int main(int argc, char** argv) {
  // Takes Qt's own options (-platform and the like) out of argv; the rest are files to load.
  QApplication application(argc, argv);
  // Start-up's boxes have no owner window. On the offscreen platform they go to stderr.
  axo::ui::WindowMessageBoxes boxes(nullptr);
  axo::StartupEnvironment environment;
  environment.program_folder = axo::ProgramFolder();
  environment.boxes = &boxes;
  environment.files_to_load =
      axo::CommandLineFiles(std::vector<std::string>(argv + 1, argv + argc));
  return axo::RunStartup(environment);
}
