// "AXO preferences": the default preferences read-only on the left, the user's preferences.txt
// editable on the right. Ctrl+S checks the text with the preferences parser and replaces the file
// atomically; Ctrl+F12 asks the main window to relaunch AXO. Closing the window, or relaunching,
// with unsaved changes asks first whether to save them, discard them or stay.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "ui/file_text.h"
#include "ui/secondary_window.h"
#include "ui/text_pane.h"
#include "ui/window_message_boxes.h"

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
  // Where the question about unsaved changes is asked; null: boxes owned by the window itself.
  MessageBoxes* boxes = nullptr;
};

class PreferencesWindow : public SecondaryWindow {
 public:
  PreferencesWindow(QWidget* owner, IniStore& ini, PreferencesEditorSettings settings,
                    std::function<void()> on_closed);

  // Ctrl+S in the editing pane; false when nothing was saved (the status line says why).
  bool Save();
  // Moves the focus to the pane that does not have it.
  void SwitchPanes();
  // The editing pane's text differs from the file as last read or saved.
  bool HasUnsavedChanges() const;
  // With unsaved changes: Save (true only when the save succeeded), Discard (true) or Cancel.
  bool MayClose() override;

  TextPane* left_pane() const { return left_; }
  TextPane* right_pane() const { return right_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutPanes();

  const PreferencesEditorSettings settings_;
  WindowMessageBoxes own_boxes_;
  MessageBoxes& boxes_;
  FileLines user_lines_;   // preferences.txt as read, so untouched lines are saved byte for byte
  QStringList unchanged_;  // the editing pane's lines as last read or saved
  TextPane* left_ = nullptr;
  TextPane* right_ = nullptr;
};

}  // namespace axo::ui
