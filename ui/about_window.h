// "About AXO": the credits rising through a 630 × 210 image, one pixel every 41 ms.
#pragma once

#include <QFont>
#include <QImage>
#include <QTimer>

#include "ui/credits_roll.h"
#include "ui/secondary_window.h"

namespace axo::ui {

class AboutWindow : public SecondaryWindow {
 public:
  AboutWindow(QWidget* owner, IniStore& ini, std::function<void()> on_closed);

  // One tick of the roll: draws the frame into the image and moves the roll on.
  void DrawFrame(bool alternative_texts);
  const QImage& image() const { return image_; }
  const CreditsRoll& roll() const { return roll_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CreditsRoll roll_;
  QImage image_;
  QFont font_;
  QTimer timer_;
};

}  // namespace axo::ui
