// Message boxes owned by one window (or by none when the owner is null).
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/message_box.h"

namespace axo::ui {

class WindowMessageBoxes : public MessageBoxes {
 public:
  explicit WindowMessageBoxes(QWidget* owner) : owner_(owner) {}

  void Show(const std::string& text, const std::string& caption) override;
  bool AskYesNo(const std::string& text, const std::string& caption) override;
  SaveChoice AskSaveDiscardCancel(const std::string& text, const std::string& caption) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace axo::ui
