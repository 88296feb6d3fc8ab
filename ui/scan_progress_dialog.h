// The modal "Scanning media library paths" dialog: shows the scanner's status and the file being
// inserted every 200 ms, finishes the scan when it has ended and cancels it on Cancel, Esc or the
// close box. It closes and deletes itself; `on_closed` runs first so its owner can forget it.
#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>

#include "library/media_library.h"
#include "platform/ini_store.h"

class QLineEdit;
class QPushButton;

namespace axo::ui {

class ScanProgressDialog : public QDialog {
 public:
  ScanProgressDialog(library::MediaLibrary& library, library::LibraryList& list, IniStore& ini, QWidget* owner,
                     std::function<void()> on_closed);

  void Poll();
  // Closes without finishing or cancelling (the owner is going away).
  void Dismiss();
  QLineEdit* status_box() const { return status_; }
  QLineEdit* file_box() const { return file_; }
  QPushButton* cancel_button() const { return cancel_; }

 protected:
  void reject() override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void CloseOnce();

  library::MediaLibrary& library_;
  library::LibraryList& list_;
  IniStore& ini_;
  std::function<void()> on_closed_;
  QLineEdit* status_;
  QLineEdit* file_;
  QPushButton* cancel_;
  QTimer timer_;
  int left_;
  int top_;
  bool closed_ = false;
};

}  // namespace axo::ui
