// What start-up hands the main window: the folders, the stores and the ways to end the program.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ini_store.h"
#include "platform/message_box.h"
#include "preferences/preferences.h"
#include "ui/button_skin.h"

namespace axo {

struct AppContext {
  std::string program_folder;  // ends in "/"
  std::string data_folder;     // ends in "/"
  Preferences& preferences;    // set the relaunch flag here before destroying the main window
  IniStore& ini;               // data folder + "axo.ini"
  MessageBoxes& boxes;
  const ui::ButtonSkin* button_skin;  // program folder + "skin/mask/button.png"; null when unusable
  // Ends the message loop once it runs; safe to call before it has started.
  std::function<void()> request_quit;
  std::vector<std::string> files_to_load;  // from the command line, for F1, F2, ...
};

}  // namespace axo
