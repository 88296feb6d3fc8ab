// A modeless window owned by the main window (about, license, stats, changelog, preferences): it
// keeps its place in "axo.ini" and closes on Esc, Ctrl+W or its close box.
//
// Closing runs inside the window's own key or close handler, so the window only tells its owner
// to forget it, hides and leaves the deletion to the event loop; nothing up the stack meets a
// deleted object.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/ini_store.h"

namespace axo::ui {

// The ini keys of one window with their defaults; a null size key is not stored.
struct PlacementKeys {
  const char* x_key;
  int x_default;
  const char* y_key;
  int y_default;
  const char* w_key = nullptr;
  int w_default = 0;
  const char* h_key = nullptr;
  int h_default = 0;
};

class SecondaryWindow : public QWidget {
 public:
  // Moves to the stored position and takes `size`, or the stored size when `stored_size` is true.
  SecondaryWindow(QWidget* owner, IniStore& ini, const PlacementKeys& keys, QSize size,
                  bool stored_size, std::function<void()> on_closed);
  ~SecondaryWindow() override;

  // The cancel command: writes the placement, lets the owner forget the window, hides it and
  // deletes it later. Only the first call acts.
  void CloseWindow();
  bool closed() const { return closed_; }
  // What the user's Esc, Ctrl+W and close box do: CloseWindow once MayClose agrees.
  void RequestClose();
  // Whether the window may go now; a window with unsaved changes asks the user first. True by
  // default.
  virtual bool MayClose() { return true; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void SavePlacement();

  IniStore& ini_;
  const PlacementKeys keys_;
  std::function<void()> on_closed_;
  bool closed_ = false;
};

// True for the keys that close a secondary window: Esc and Ctrl+W, nothing else held.
bool IsCloseKey(const QKeyEvent& key);

}  // namespace axo::ui
