// "AXO preferences": the default preferences read-only on the left, the user's preferences.txt
// editable on the right. Ctrl+S checks the text with the preferences parser and replaces the file
// atomically; Ctrl+F12 asks the main window to relaunch AXO without saving.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/file_text.h"
#include "ui/secondary_window.h"
#include "ui/text_pane.h"

namespace axo::ui {

struct PreferencesEditorSettings {
  std::string default_file;  // data folder + "preferences-default.txt"
  std::string user_file;     // data folder + "preferences.txt"
  bool right_focus = true;   // the editing pane has the focus when the window opens
  // The parse check before a save: true when the lines, each followed by "\n", parse; otherwise
  // `message` gets "Parse error before: ...\n".
  std::function<bool(const std::vector<std::string>& lines, std::string* message)> validate;
  // Confirms, sets the relaunch flag and ends the main window; false when the user declined.
  std::function<bool()> relaunch;
};

class PreferencesWindow : public SecondaryWindow {
 public:
  PreferencesWindow(QWidget* owner, IniStore& ini, PreferencesEditorSettings settings,
                    std::function<void()> on_closed);

  // Ctrl+S in the editing pane.
  void Save();
  // Moves the focus to the pane that does not have it.
  void SwitchPanes();

  TextPane* left_pane() const { return left_; }
  TextPane* right_pane() const { return right_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutPanes();

  const PreferencesEditorSettings settings_;
  FileLines user_lines_;  // preferences.txt as read, so untouched lines are saved byte for byte
  TextPane* left_ = nullptr;
  TextPane* right_ = nullptr;
};

}  // namespace axo::ui
