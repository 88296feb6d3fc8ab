#include "ui/pane_keys.h"

#include <gtest/gtest.h>

namespace axo::ui {
namespace {

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
using A = PaneKeyAction;

struct Case {
  int key;
  Qt::KeyboardModifiers held;
  PaneKeyAction read_only;
  PaneKeyAction editing;
};

TEST(PaneKeysTest, TheViewerPassesOnlyMovementSearchAndCopy) {
  const Case cases[] = {
      {Qt::Key_Up, kNone, A::kEditor, A::kEditor},
      {Qt::Key_Down, kShift, A::kEditor, A::kEditor},
      {Qt::Key_Left, kNone, A::kEditor, A::kEditor},
      {Qt::Key_Right, kCtrl, A::kEditor, A::kEditor},
      {Qt::Key_PageUp, kNone, A::kEditor, A::kEditor},
      {Qt::Key_PageDown, kNone, A::kEditor, A::kEditor},
      {Qt::Key_Home, kCtrl, A::kEditor, A::kEditor},
      {Qt::Key_End, kNone, A::kEditor, A::kEditor},
      {Qt::Key_F1, kNone, A::kEditor, A::kEditor},
      {Qt::Key_F3, kShift, A::kEditor, A::kEditor},
      {Qt::Key_F12, kNone, A::kEditor, A::kEditor},
      {Qt::Key_Escape, kNone, A::kEditor, A::kEditor},
      {Qt::Key_C, kCtrl, A::kEditor, A::kEditor},
      {Qt::Key_F, kCtrl, A::kEditor, A::kEditor},
      {Qt::Key_G, kCtrl, A::kEditor, A::kEditor},
      {Qt::Key_G, kCtrl | kShift, A::kEditor, A::kEditor},
      {Qt::Key_O, kCtrl, A::kEditor, A::kEditor},
      {Qt::Key_P, kCtrl, A::kEditor, A::kEditor},
      {Qt::Key_L, kCtrl, A::kEditor, A::kEditor},
      // Everything that would change the text.
      {Qt::Key_A, kNone, A::kSwallow, A::kEditor},
      {Qt::Key_Space, kShift, A::kSwallow, A::kEditor},
      {Qt::Key_Return, kNone, A::kSwallow, A::kEditor},
      {Qt::Key_Backspace, kNone, A::kSwallow, A::kEditor},
      {Qt::Key_Delete, kNone, A::kSwallow, A::kEditor},
      {Qt::Key_Insert, kShift, A::kSwallow, A::kEditor},
      {Qt::Key_Tab, kNone, A::kSwallow, A::kEditor},
      {Qt::Key_V, kCtrl, A::kSwallow, A::kEditor},
      {Qt::Key_X, kCtrl, A::kSwallow, A::kEditor},
      {Qt::Key_Z, kCtrl, A::kSwallow, A::kEditor},
      {Qt::Key_Y, kCtrl, A::kSwallow, A::kEditor},
      {Qt::Key_S, kCtrl, A::kSwallow, A::kSave},
      {Qt::Key_F12, kCtrl, A::kEditor, A::kRelaunch},
      {Qt::Key_S, kNone, A::kSwallow, A::kEditor},
      // The window's own keys.
      {Qt::Key_Tab, kCtrl, A::kSwitchPanes, A::kSwitchPanes},
      {Qt::Key_Backtab, kCtrl | kShift, A::kSwitchPanes, A::kSwitchPanes},
      {Qt::Key_W, kCtrl, A::kClose, A::kClose},
      {Qt::Key_W, kNone, A::kSwallow, A::kEditor},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PaneKeyActionFor(PaneKind::kReadOnly, c.key, c.held, false), c.read_only)
        << std::hex << c.key;
    EXPECT_EQ(PaneKeyActionFor(PaneKind::kEditing, c.key, c.held, false), c.editing)
        << std::hex << c.key;
  }
}

TEST(PaneKeysTest, TheFindPromptTakesEveryKey) {
  for (int key : {Qt::Key_A, Qt::Key_Backspace, Qt::Key_W, Qt::Key_Tab}) {
    EXPECT_EQ(PaneKeyActionFor(PaneKind::kReadOnly, key, kNone, true), A::kEditor);
    EXPECT_EQ(PaneKeyActionFor(PaneKind::kReadOnly, key, kCtrl, true), A::kEditor);
  }
}

}  // namespace
}  // namespace axo::ui
