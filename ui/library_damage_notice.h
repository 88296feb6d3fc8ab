// What the library window shows in place of its list when the database cannot be read (a damaged
// file): the reason and a button that scans the media library paths anew, which makes a new file.
// Never a list cut short without a word.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace axo::ui {

class LibraryDamageNotice : public QWidget {
 public:
  LibraryDamageNotice(QWidget* parent, std::function<void()> rescan);

  // Shows `reason` (SQLite's text), or hides the notice when it is "".
  void Show(const std::string& reason);

  QLabel* text() const { return text_; }
  QPushButton* rescan_button() const { return rescan_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* text_;
  QPushButton* rescan_;
};

}  // namespace axo::ui
