#include "ui/button_skin.h"

#include <QPainter>
#include <algorithm>

#include "platform/text_file.h"

namespace axo::ui {
namespace {

constexpr uint32_t kMarkerRgb = 0x00FF00FFu;
constexpr int kMinFrameWidth = 3;
constexpr size_t kMaxCachedSizes = 16;

bool IsMarker(uint32_t argb) { return (argb & 0x00FFFFFFu) == kMarkerRgb; }

// Length of the marker run from (x, y) stepping by (dx, dy), at most `limit` pixels.
int MarkerRun(const ArgbPixels& p, int x, int y, int dx, int dy, int limit) {
  int run = 0;
  while (run < limit && IsMarker(p.pixels[static_cast<size_t>(y) * p.width + x])) {
    ++run;
    x += dx;
    y += dy;
  }
  return run;
}

QImage CopyArea(const ArgbPixels& p, int left, int top, int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = p.pixels.data() + static_cast<size_t>(top + y) * p.width + left;
    std::copy(row, row + width, reinterpret_cast<uint32_t*>(image.scanLine(y)));
  }
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Splits `length` into the two fixed ends and the stretched middle, shrinking the ends evenly when
// the target is smaller than both together.
std::array<int, 3> SplitLength(int length, int first, int last) {
  if (first + last > length && first + last > 0) {
    const int scaled_first = length * first / (first + last);
    return {scaled_first, 0, length - scaled_first};
  }
  return {first, length - first - last, last};
}

}  // namespace

ButtonFrame FrameFor(bool hovered, bool held, bool checked) {
  if (held && checked) return ButtonFrame::kNormal;
  if (held || checked) return ButtonFrame::kPressed;
  return hovered ? ButtonFrame::kHover : ButtonFrame::kNormal;
}

std::optional<ButtonSkin> ButtonSkin::FromPixels(const ArgbPixels& p) {
  const int frame_width = p.width / 3;
  if (p.height <= 0 || frame_width < kMinFrameWidth) return std::nullopt;
  if (p.pixels.size() != static_cast<size_t>(p.width) * p.height) return std::nullopt;
  ButtonSkin skin;
  skin.stretched_ = IsMarker(p.pixels.front()) && IsMarker(p.pixels.back());
  if (!skin.stretched_) {
    for (int i = 0; i < 3; ++i)
      skin.frames_[i] = CopyArea(p, i * frame_width, 0, frame_width, p.height);
    return skin;
  }
  const int inner_width = frame_width - 2;
  const int inner_height = p.height - 2;
  if (inner_height < 1) return std::nullopt;
  const int right_x = 3 * frame_width - 1;
  const int bottom_y = p.height - 1;
  SkinMargins& m = skin.margins_;
  m.left = MarkerRun(p, 1, 0, 1, 0, inner_width + 1);
  m.top = MarkerRun(p, 0, 1, 0, 1, inner_height + 1);
  m.right = MarkerRun(p, right_x - 1, bottom_y, -1, 0, inner_width + 1);
  m.bottom = MarkerRun(p, right_x, bottom_y - 1, 0, -1, inner_height + 1);
  if (m.left + m.right > inner_width || m.top + m.bottom > inner_height) return std::nullopt;
  for (int i = 0; i < 3; ++i)
    skin.frames_[i] = CopyArea(p, i * frame_width + 1, 1, inner_width, inner_height);
  return skin;
}

std::optional<ButtonSkin> ButtonSkin::LoadFile(const std::string& path) {
  // Only a regular file, so that a FIFO in its place cannot stall start-up.
  std::string bytes;
  ArgbPixels pixels;
  if (!ReadWholeFile(path, &bytes, nullptr, kMaxSkinFileBytes) || !DecodePng(bytes, pixels)) {
    return std::nullopt;
  }
  return FromPixels(pixels);
}

QImage ButtonSkin::Render(const QSize& size, ButtonFrame frame) const {
  QImage face(size, QImage::Format_ARGB32_Premultiplied);
  face.fill(Qt::transparent);
  if (size.isEmpty()) return face;
  const QImage& source = frames_[static_cast<int>(frame)];
  QPainter painter(&face);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!stretched_) {
    painter.drawImage(QRect(QPoint(0, 0), size), source);
    return face;
  }
  const std::array<int, 3> source_x = {0, margins_.left, source.width() - margins_.right};
  const std::array<int, 3> source_w = {
      margins_.left, source.width() - margins_.left - margins_.right, margins_.right};
  const std::array<int, 3> source_y = {0, margins_.top, source.height() - margins_.bottom};
  const std::array<int, 3> source_h = {
      margins_.top, source.height() - margins_.top - margins_.bottom, margins_.bottom};
  const std::array<int, 3> target_w = SplitLength(size.width(), margins_.left, margins_.right);
  const std::array<int, 3> target_h = SplitLength(size.height(), margins_.top, margins_.bottom);
  int target_y = 0;
  for (int row = 0; row < 3; ++row) {
    int target_x = 0;
    for (int column = 0; column < 3; ++column) {
      const QRect to(target_x, target_y, target_w[column], target_h[row]);
      const QRect from(source_x[column], source_y[row], source_w[column], source_h[row]);
      if (!to.isEmpty() && !from.isEmpty()) painter.drawImage(to, source.copy(from));
      target_x += target_w[column];
    }
    target_y += target_h[row];
  }
  return face;
}

void ButtonSkin::Draw(QPainter& painter, const QRect& target, ButtonFrame frame) const {
  if (target.isEmpty()) return;
  const auto key = std::make_pair(target.width(), target.height());
  auto found = cache_.find(key);
  if (found == cache_.end()) {
    if (cache_.size() >= kMaxCachedSizes) cache_.clear();
    std::array<QImage, 3> faces;
    for (int i = 0; i < 3; ++i) faces[i] = Render(target.size(), static_cast<ButtonFrame>(i));
    found = cache_.emplace(key, std::move(faces)).first;
  }
  painter.drawImage(target.topLeft(), found->second[static_cast<int>(frame)]);
}

}  // namespace axo::ui
