// How start-up code and modules show the user a failure without knowing about any window system.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace axo {

// A modal box with one OK button and no owner window; Show returns once it has been dismissed.
class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual void Show(const std::string& text, const std::string& caption) = 0;
  // A modal box with Yes and No buttons; true only for Yes. Hosts that cannot ask answer No.
  virtual bool AskYesNo(const std::string& text, const std::string& caption) { return false; }
  // A modal box about unsaved changes with Save, Discard and Cancel buttons. Hosts that cannot
  // ask answer Cancel, which loses nothing.
  enum class SaveChoice { kSave, kDiscard, kCancel };
  virtual SaveChoice AskSaveDiscardCancel(const std::string& text, const std::string& caption) {
    return SaveChoice::kCancel;
  }
};

// Keeps every box instead of showing it; for tests and for hosts without a screen.
class RecordingMessageBoxes : public MessageBoxes {
 public:
  struct Box {
    std::string text;
    std::string caption;
    bool operator==(const Box&) const = default;
  };

  void Show(const std::string& text, const std::string& caption) override {
    boxes.push_back({text, caption});
  }

  bool AskYesNo(const std::string& text, const std::string& caption) override {
    boxes.push_back({text, caption});
    return answer_yes;
  }

  SaveChoice AskSaveDiscardCancel(const std::string& text, const std::string& caption) override {
    boxes.push_back({text, caption});
    return save_answer;
  }

  std::vector<Box> boxes;
  bool answer_yes = false;                       // the answer every yes-or-no question gets
  SaveChoice save_answer = SaveChoice::kCancel;  // and every question about unsaved changes
};

}  // namespace axo
