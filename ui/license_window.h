// "AXO license": license.txt from the program folder in a read-only text view.
#pragma once

#include <QPlainTextEdit>
#include <string>

#include "ui/secondary_window.h"

namespace axo::ui {

class LicenseWindow : public SecondaryWindow {
 public:
  // `path`: program folder + "license.txt"; a missing or unreadable file leaves the view empty.
  LicenseWindow(QWidget* owner, IniStore& ini, const std::string& path,
                std::function<void()> on_closed);

  QPlainTextEdit* view() const { return view_; }

 private:
  QPlainTextEdit* view_;
};

}  // namespace axo::ui
