// AXO from start to end on the user-interface thread: folders, preference files, plug-ins, skin,
// main window, the message loop, then shutdown in a fixed order and, when asked, the relaunch.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/main_window_factory.h"
#include "platform/data_folder.h"
#include "platform/message_box.h"
#include "platform/spawn_detached.h"

namespace axo {

struct StartupEnvironment {
  std::string program_folder;  // ends in "/"
  EnvironmentLookup environment = ProcessEnvironment();
  MessageBoxes* boxes = nullptr;
  // Loaded into F1, F2, ... once the main window is shown (absolute paths).
  std::vector<std::string> files_to_load;
  MainWindowFactory create_main_window = CreateMainWindow;
  // Starts the given program file detached, without arguments; the result is not checked.
  std::function<void(const std::string& program)> relaunch = [](const std::string& program) {
    SpawnDetached(program, {});
  };
};

// Needs a QApplication. Returns the exit code: 1 when no data folder can be found or no plug-in
// file exists, otherwise 0 (also when both preference files fail to parse).
int RunStartup(const StartupEnvironment& environment);

}  // namespace axo
