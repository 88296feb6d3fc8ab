// The main window's secondary windows: at most one of each, opened by a menu command or key, and
// only focused when the command comes again.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/ini_store.h"
#include "ui/preferences_window.h"
#include "ui/secondary_window.h"

namespace axo::midi {
class LearnPort;
}

namespace axo::ui {

struct SecondaryWindowSettings {
  std::string program_folder;  // ends in "/"; license.txt and changelog.txt live there
  int32_t text_color = 0xC0C0C0;
  int32_t background_color = 0;
  PreferencesEditorSettings preferences;
  // The MIDI controllers for the learn window, asked when it opens; null or none: no MIDI.
  std::function<midi::LearnPort*()> midi_learn;
};

// True for the commands that open a secondary window.
bool IsSecondaryWindowCommand(int command);

class SecondaryWindows {
 public:
  SecondaryWindows(QWidget* owner, IniStore& ini, SecondaryWindowSettings settings);

  // Focuses the window of `command` when it is open; otherwise creates and shows it.
  SecondaryWindow* OpenOrFocus(int command);
  // The open window of `command`, or null.
  SecondaryWindow* Find(int command) const;
  // Whether every open window may go (MayClose of each, which may ask the user); false at the
  // first that may not.
  bool MayCloseAll();
  // Closes every open window (the owner is going away); each writes its placement.
  void CloseAll();

 private:
  SecondaryWindow* Create(int command);

  QWidget* const owner_;
  IniStore& ini_;
  const SecondaryWindowSettings settings_;
  std::map<int, QPointer<SecondaryWindow>> open_;
};

}  // namespace axo::ui
