// Message boxes as Qt shows them: modal, without owner, one OK button.
#pragma once

#include "platform/message_box.h"

namespace axo {

// On the "offscreen" platform (no screen, so nobody could press OK) a box would block forever: the
// caption and the text go to stderr instead, as "AXO message box: <caption>\n<text>\n".
class QtMessageBoxes : public MessageBoxes {
 public:
  void Show(const std::string& text, const std::string& caption) override;
};

}  // namespace axo
