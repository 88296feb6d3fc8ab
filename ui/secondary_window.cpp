#include "ui/secondary_window.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "ui/window_placement.h"

namespace axo::ui {

SecondaryWindow::SecondaryWindow(QWidget* owner, IniStore& ini, const PlacementKeys& keys,
                                 QSize size, bool stored_size, std::function<void()> on_closed)
    : QWidget(owner, Qt::Window), ini_(ini), keys_(keys), on_closed_(std::move(on_closed)) {
  setAttribute(Qt::WA_WindowPropagation);  // the owner's colours for whatever a window does not set
  if (stored_size && keys.w_key && keys.h_key) {
    size = QSize(StoredWindowExtent(ini.ReadInt(keys.w_key, keys.w_default)),
                 StoredWindowExtent(ini.ReadInt(keys.h_key, keys.h_default)));
  }
  resize(size);
  move(StoredWindowCoordinate(ini.ReadInt(keys.x_key, keys.x_default)),
       StoredWindowCoordinate(ini.ReadInt(keys.y_key, keys.y_default)));
}

// Deleted with its owner without being closed (the owner's teardown closes it first).
SecondaryWindow::~SecondaryWindow() {
  if (!closed_) SavePlacement();
}

void SecondaryWindow::CloseWindow() {
  if (closed_) return;
  closed_ = true;
  SavePlacement();
  if (on_closed_) on_closed_();
  hide();
  deleteLater();
}

void SecondaryWindow::RequestClose() {
  if (!closed_ && MayClose()) CloseWindow();
}

void SecondaryWindow::SavePlacement() {
  const QRect frame = frameGeometry();
  IniStore::Batch batch(ini_);
  ini_.WriteInt(keys_.x_key, frame.left());
  ini_.WriteInt(keys_.y_key, frame.top());
  // The size is the client area's: the frame around it belongs to the window manager, and storing
  // it would grow the window by its frame at every reopening.
  if (keys_.w_key) ini_.WriteInt(keys_.w_key, width());
  if (keys_.h_key) ini_.WriteInt(keys_.h_key, height());
}

void SecondaryWindow::closeEvent(QCloseEvent* event) {
  event->ignore();  // the window goes through CloseWindow, never through Qt's own close
  RequestClose();
}

void SecondaryWindow::keyPressEvent(QKeyEvent* event) {
  if (IsCloseKey(*event)) {
    RequestClose();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool IsCloseKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
  if (key.key() == Qt::Key_Escape) return held == Qt::NoModifier;
  return key.key() == Qt::Key_W && held == Qt::ControlModifier;
}

}  // namespace axo::ui
