#include "ui/window_message_boxes.h"

#include <QMessageBox>

namespace axo::ui {

void WindowMessageBoxes::Show(const std::string& text, const std::string& caption) {
  QMessageBox::information(owner_.data(), QString::fromStdString(caption), QString::fromStdString(text),
                           QMessageBox::Ok);
}

bool WindowMessageBoxes::AskYesNo(const std::string& text, const std::string& caption) {
  return QMessageBox::question(owner_.data(), QString::fromStdString(caption), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace axo::ui
