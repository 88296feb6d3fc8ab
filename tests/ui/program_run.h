// Runs the real program from a program folder of the test's own, its file dialog answered from a
// queue of paths and its message boxes recorded.
#pragma once

#include <QPointer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window_factory.h"
#include "app/startup.h"
#include "platform/message_box.h"
#include "ui/main_window.h"

namespace axo::ui::testing {

class QueuedFileChooser : public FileChooser {
 public:
  std::string ChooseMediaFile(QWidget*, int) override {
    if (paths.empty()) return {};
    std::string path = paths.front();
    paths.erase(paths.begin());
    return path;
  }
  std::vector<std::string> paths;
};

// Start-up from `program_folder` (ending in "/") until the program ends; `on_open` runs once the
// main window, kept in `window`, is open. Returns the program's exit status. `files_to_load` are
// the command line's files; `window_boxes`, when given, records the main window's own boxes.
inline int RunProgram(const std::string& program_folder, FileChooser& chooser, MessageBoxes& boxes,
                      QPointer<MainWindow>& window, std::function<void()> on_open,
                      std::vector<std::string> files_to_load = {},
                      MessageBoxes* window_boxes = nullptr) {
  StartupEnvironment environment;
  environment.program_folder = program_folder;
  environment.boxes = &boxes;
  environment.files_to_load = std::move(files_to_load);
  environment.create_main_window = [&](AppContext& context) {
    MainWindowServices services;
    services.file_chooser = &chooser;
    services.boxes = window_boxes;
    MainWindowHandle handle = CreateMainWindowWith(context, std::move(services));
    window = dynamic_cast<MainWindow*>(handle.window);
    on_open();
    return handle;
  };
  return RunStartup(environment);
}

}  // namespace axo::ui::testing
