// "Keyboard map": a drawn keyboard whose bound keys carry what they do (KeyMapCaps), scaled to
// the window; closes with Esc, Ctrl+W or its close box like the other secondary windows.
#pragma once

#include <vector>

#include "ui/key_map.h"
#include "ui/secondary_window.h"

namespace axo::ui {

class KeyMapWindow : public SecondaryWindow {
 public:
  KeyMapWindow(QWidget* owner, IniStore& ini, std::function<void()> on_closed);

  const std::vector<KeyCap>& caps() const { return caps_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRectF CapBox(const KeyCap& cap) const;
  QRectF LinesBox(const KeyCap& cap, const QFont& name_font) const;
  QFont LineFont(const QFont& name_font, int largest) const;

  const std::vector<KeyCap> caps_;
};

}  // namespace axo::ui
