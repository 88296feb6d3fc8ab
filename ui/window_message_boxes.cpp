#include "ui/window_message_boxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

namespace axo::ui {
namespace {

// Without a screen nobody could answer a box: it goes to stderr and a question gets No.
bool Headless() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

void Print(const std::string& text, const std::string& caption) {
  std::fprintf(stderr, "AXO message box: %s\n%s\n", caption.c_str(), text.c_str());
  std::fflush(stderr);
}

// `safe` is the default button, the one Enter presses.
int Run(QWidget* owner, const std::string& text, const std::string& caption,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton safe) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                  QString::fromStdString(text), buttons, owner);
  box.setAttribute(Qt::WA_WindowPropagation);  // the owner's colours
  box.setTextFormat(Qt::PlainText);  // paths and tags are shown as they are, never as markup
  box.setDefaultButton(safe);
  return box.exec();
}

}  // namespace

void WindowMessageBoxes::Show(const std::string& text, const std::string& caption) {
  if (Headless()) return Print(text, caption);
  Run(owner_.data(), text, caption, QMessageBox::Ok, QMessageBox::Ok);
}

bool WindowMessageBoxes::AskYesNo(const std::string& text, const std::string& caption) {
  if (Headless()) {
    Print(text, caption);
    return false;
  }
  return Run(owner_.data(), text, caption, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

MessageBoxes::SaveChoice WindowMessageBoxes::AskSaveDiscardCancel(const std::string& text,
                                                                  const std::string& caption) {
  if (Headless()) {
    Print(text, caption);
    return SaveChoice::kCancel;
  }
  // Esc is Cancel; Enter saves, what someone who typed the changes most likely wants.
  switch (Run(owner_.data(), text, caption,
              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save)) {
    case QMessageBox::Save:
      return SaveChoice::kSave;
    case QMessageBox::Discard:
      return SaveChoice::kDiscard;
    default:
      return SaveChoice::kCancel;
  }
}

}  // namespace axo::ui
