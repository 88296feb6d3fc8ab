#include "ui/secondary_windows.h"

#include "ui/about_window.h"
#include "ui/changelog_window.h"
#include "ui/key_map_window.h"
#include "ui/license_window.h"
#include "ui/main_commands.h"
#include "ui/midi_learn_window.h"
#include "ui/stats_window.h"

namespace axo::ui {

bool IsSecondaryWindowCommand(int command) {
  switch (command) {
    case kCmdAbout:
    case kCmdChangelog:
    case kCmdLicense:
    case kCmdSystemStats:
    case kCmdPreferences:
    case kCmdKeyboardMap:
    case kCmdMidiLearn:
      return true;
    default:
      return false;
  }
}

SecondaryWindows::SecondaryWindows(QWidget* owner, IniStore& ini, SecondaryWindowSettings settings)
    : owner_(owner), ini_(ini), settings_(std::move(settings)) {}

SecondaryWindow* SecondaryWindows::Find(int command) const {
  auto open = open_.find(command);
  return open == open_.end() ? nullptr : open->second.data();
}

SecondaryWindow* SecondaryWindows::OpenOrFocus(int command) {
  SecondaryWindow* window = Find(command);
  if (!window) {
    window = Create(command);
    if (!window) return nullptr;
    open_[command] = window;
    window->show();
  }
  window->raise();
  window->activateWindow();
  return window;
}

SecondaryWindow* SecondaryWindows::Create(int command) {
  // The window forgets itself here before it goes, so the command can open a new one at once.
  auto forget = [this, command] { open_.erase(command); };
  const std::string& folder = settings_.program_folder;
  switch (command) {
    case kCmdAbout:
      return new AboutWindow(owner_, ini_, forget);
    case kCmdLicense:
      return new LicenseWindow(owner_, ini_, folder + "license.txt", forget);
    case kCmdSystemStats:
      return new StatsWindow(owner_, ini_, settings_.text_color, settings_.background_color, {},
                             forget);
    case kCmdChangelog:
      return new ChangelogWindow(owner_, ini_, folder + "changelog.txt", forget);
    case kCmdPreferences:
      return new PreferencesWindow(owner_, ini_, settings_.preferences, forget);
    case kCmdKeyboardMap:
      return new KeyMapWindow(owner_, ini_, forget);
    case kCmdMidiLearn:
      return new MidiLearnWindow(owner_, ini_,
                                 settings_.midi_learn ? settings_.midi_learn() : nullptr, forget);
    default:
      return nullptr;
  }
}

bool SecondaryWindows::MayCloseAll() {
  // A window's question runs an event loop, in which another window may close: a copy is walked.
  const std::map<int, QPointer<SecondaryWindow>> open = open_;
  for (const auto& [command, window] : open) {
    if (!window.isNull() && !window->MayClose()) return false;
  }
  return true;
}

void SecondaryWindows::CloseAll() {
  std::map<int, QPointer<SecondaryWindow>> open;
  open.swap(open_);
  for (auto& [command, window] : open) {
    if (!window.isNull()) window->CloseWindow();
  }
}

}  // namespace axo::ui
