#include "app/qt_message_boxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

namespace axo {

void QtMessageBoxes::Show(const std::string& text, const std::string& caption) {
  if (QGuiApplication::platformName() == "offscreen") {
    std::fprintf(stderr, "AXO message box: %s\n%s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::Ok);
  // Paths and parse errors are shown as they are, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace axo
