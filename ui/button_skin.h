// The face of every panel button: a strip of three frames (normal, mouse over, pressed), drawn
// nine-grid style when the strip carries magenta stretch markers, else scaled to the button.
//
// Marker convention: each frame keeps a one-pixel border that is never drawn. With the image's
// top-left and bottom-right pixels magenta (255,0,255), the magenta run in the top row right of the
// top-left pixel is the left margin, the run below it in the left column the top margin, the run in
// the bottom row left of the bottom-right pixel the right margin and the run above it in the right
// column the bottom margin; margins are counted in pixels of the frame's inner area.
#pragma once

#include <QImage>
#include <QRect>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ui/png_decoder.h"

class QPainter;

namespace axo::ui {

enum class ButtonFrame { kNormal = 0, kHover = 1, kPressed = 2 };

// The frame a button shows: pressed while held down (pointer on it) or while checked, but normal
// when both, so a checked button visibly moves when pressed again.
ButtonFrame FrameFor(bool hovered, bool held, bool checked);

struct SkinMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class ButtonSkin {
 public:
  // None when the pixels cannot serve as a strip: frames narrower than 3 pixels, or margins wider
  // or taller than a frame.
  static std::optional<ButtonSkin> FromPixels(const ArgbPixels& pixels);
  // None when the file is missing, unreadable or not a usable strip.
  static std::optional<ButtonSkin> LoadFile(const std::string& path);

  bool stretched() const { return stretched_; }
  const SkinMargins& margins() const { return margins_; }
  QSize frame_size() const { return frames_[0].size(); }

  // Draws `frame` into `target`; faces are cached per size, since every button of a panel has one.
  void Draw(QPainter& painter, const QRect& target, ButtonFrame frame) const;
  // The face as drawn, for one size.
  QImage Render(const QSize& size, ButtonFrame frame) const;

 private:
  ButtonSkin() = default;

  std::array<QImage, 3> frames_;  // inner areas, markers removed
  SkinMargins margins_;
  bool stretched_ = false;
  mutable std::map<std::pair<int, int>, std::array<QImage, 3>> cache_;
};

}  // namespace axo::ui
