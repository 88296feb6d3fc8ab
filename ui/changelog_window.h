// "AXO changelog": changelog.txt from the program folder in a read-only text pane.
#pragma once

#include <string>

#include "ui/secondary_window.h"
#include "ui/text_pane.h"

namespace axo::ui {

class ChangelogWindow : public SecondaryWindow {
 public:
  // `path`: program folder + "changelog.txt"; a missing file shows an empty pane.
  ChangelogWindow(QWidget* owner, IniStore& ini, const std::string& path,
                  std::function<void()> on_closed);

  TextPane* pane() const { return pane_; }

 private:
  TextPane* pane_;
};

}  // namespace axo::ui
