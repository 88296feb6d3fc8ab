// The modal "Scanning media library paths" dialog: shows the scanner's status, the file being
// inserted and how many files it has read in how many folders every 200 ms, finishes the scan when
// it has ended and cancels it on Cancel, Esc or the close box. A scan whose rows could not be
// stored leaves it open with the reason, its button saying Close. It closes and deletes itself;
// `on_closed` runs first so its owner can forget it.
#pragma once

#include <functional>

#include "library/media_library.h"
#include "platform/ini_store.h"
#include "ui/progress_dialog_base.h"

class QLineEdit;
class QPushButton;

namespace axo::ui {

class ScanProgressDialog : public ProgressDialogBase {
 public:
  ScanProgressDialog(library::MediaLibrary& library, library::LibraryList& list, IniStore& ini,
                     QWidget* owner, std::function<void()> on_closed);

  void Poll();
  QLineEdit* status_box() const { return status_; }
  QLineEdit* file_box() const { return file_; }
  QLineEdit* counts_box() const { return counts_; }
  QPushButton* cancel_button() const { return cancel_; }

 protected:
  void reject() override;

 private:
  library::MediaLibrary& library_;
  library::LibraryList& list_;
  QLineEdit* status_;
  QLineEdit* file_;
  QLineEdit* counts_;  // files read and folders walked so far
  QPushButton* cancel_;
  bool failed_ = false;  // the scan ended without storing its rows; the reason is shown
};

}  // namespace axo::ui
