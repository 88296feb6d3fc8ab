#include "ui/pane_keys.h"

namespace axo::ui {
namespace {

bool IsMovementKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

// The Ctrl letters the viewer passes on: copy, find, find next, split view, other half, redraw.
bool IsViewerControlLetter(int key) {
  switch (key) {
    case Qt::Key_C:
    case Qt::Key_F:
    case Qt::Key_G:
    case Qt::Key_O:
    case Qt::Key_P:
    case Qt::Key_L:
      return true;
    default:
      return false;
  }
}

}  // namespace

PaneKeyAction PaneKeyActionFor(PaneKind kind, int key, Qt::KeyboardModifiers held,
                               bool find_prompt_open) {
  if (find_prompt_open) return PaneKeyAction::kEditor;
  held &= ~Qt::KeypadModifier;
  const bool ctrl = held & Qt::ControlModifier;
  const bool only_ctrl = ctrl && !(held & (Qt::AltModifier | Qt::MetaModifier));
  // Ctrl+Shift+Tab arrives as Backtab; both switch panes.
  if (only_ctrl && (key == Qt::Key_Tab || key == Qt::Key_Backtab))
    return PaneKeyAction::kSwitchPanes;
  if (only_ctrl && !(held & Qt::ShiftModifier) && key == Qt::Key_W) return PaneKeyAction::kClose;
  if (kind == PaneKind::kEditing) {
    if (held == Qt::ControlModifier && key == Qt::Key_S) return PaneKeyAction::kSave;
    if (held == Qt::ControlModifier && key == Qt::Key_F12) return PaneKeyAction::kRelaunch;
    return PaneKeyAction::kEditor;
  }
  if (IsMovementKey(key) || (key >= Qt::Key_F1 && key <= Qt::Key_F12) || key == Qt::Key_Escape)
    return PaneKeyAction::kEditor;
  if (only_ctrl && IsViewerControlLetter(key)) return PaneKeyAction::kEditor;
  // Modifier presses alone change nothing and must not end a held Shift selection.
  if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
    return PaneKeyAction::kEditor;
  return PaneKeyAction::kSwallow;
}

}  // namespace axo::ui
