#include "ui/button_skin.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <fstream>

namespace axo::ui {
namespace {

constexpr QRgb kMagenta = 0xFFFF00FF;
constexpr QRgb kTopLeft = 0xFFFF0000;
constexpr QRgb kTopRight = 0xFFFFFF00;
constexpr QRgb kBottomLeft = 0xFF00FFFF;
constexpr QRgb kBottomRight = 0xFFFFFFFF;
constexpr QRgb kHorizontalEdge = 0xFF00FF00;
constexpr QRgb kVerticalEdge = 0xFF808080;
constexpr QRgb kCentres[3] = {0xFF0000FF, 0xFF000080, 0xFF400040};

// Three 8 x 8 frames: a one-pixel marker border around a 6 x 6 face with 2-pixel corners.
QImage MarkedStrip(int left_margin = 2) {
  QImage strip(24, 8, QImage::Format_ARGB32);
  strip.fill(0);
  for (int f = 0; f < 3; ++f) {
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 6; ++x) {
        const bool left = x < 2, right = x >= 4, top = y < 2, bottom = y >= 4;
        QRgb c = kCentres[f];
        if (top && left)
          c = kTopLeft;
        else if (top && right)
          c = kTopRight;
        else if (bottom && left)
          c = kBottomLeft;
        else if (bottom && right)
          c = kBottomRight;
        else if (top || bottom)
          c = kHorizontalEdge;
        else if (left || right)
          c = kVerticalEdge;
        strip.setPixel(f * 8 + 1 + x, 1 + y, c);
      }
    }
  }
  for (int k = 0; k <= left_margin; ++k) strip.setPixel(k, 0, kMagenta);
  for (int k = 0; k <= 2; ++k) {
    strip.setPixel(0, k, kMagenta);
    strip.setPixel(23 - k, 7, kMagenta);
    strip.setPixel(23, 7 - k, kMagenta);
  }
  return strip;
}

QImage Filled(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(0xFF303030);
  return image;
}

QByteArray PngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

uint32_t Crc32(const QByteArray& data) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char byte : data) {
    crc ^= static_cast<uint8_t>(byte);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void AppendBigEndian(QByteArray& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.append(static_cast<char>((value >> shift) & 0xFF));
}

// A PNG whose header claims the given size (no image data follows).
QByteArray PngHeaderOnly(uint32_t width, uint32_t height) {
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray chunk("IHDR");
  AppendBigEndian(chunk, width);
  AppendBigEndian(chunk, height);
  chunk.append("\x08\x06\x00\x00\x00", 5);
  AppendBigEndian(png, 13);
  png.append(chunk);
  AppendBigEndian(png, Crc32(chunk));
  return png;
}

class ButtonSkinTest : public ::testing::Test {
 protected:
  std::optional<ButtonSkin> Load(const QByteArray& bytes) {
    const std::string path = dir_.filePath(QStringLiteral("button.png")).toStdString();
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    return ButtonSkin::LoadFile(path);
  }
  QTemporaryDir dir_;
};

TEST_F(ButtonSkinTest, ReadsTheMarginsAndDropsTheMarkers) {
  const auto skin = Load(PngOf(MarkedStrip()));
  ASSERT_TRUE(skin);
  EXPECT_TRUE(skin->stretched());
  EXPECT_EQ(skin->margins().left, 2);
  EXPECT_EQ(skin->margins().top, 2);
  EXPECT_EQ(skin->margins().right, 2);
  EXPECT_EQ(skin->margins().bottom, 2);
  EXPECT_EQ(skin->frame_size(), QSize(6, 6));
}

TEST_F(ButtonSkinTest, NineGridKeepsCornersAndStretchesTheRest) {
  const auto skin = Load(PngOf(MarkedStrip()));
  ASSERT_TRUE(skin);
  struct Case {
    QSize size;
    bool has_middle;
  };
  for (const Case c :
       {Case{QSize(6, 6), true}, Case{QSize(40, 20), true}, Case{QSize(3, 3), false}}) {
    SCOPED_TRACE(::testing::Message() << c.size.width() << "x" << c.size.height());
    const QImage face =
        skin->Render(c.size, ButtonFrame::kNormal).convertToFormat(QImage::Format_ARGB32);
    const int r = c.size.width() - 1, b = c.size.height() - 1;
    EXPECT_EQ(face.pixel(0, 0), kTopLeft);
    EXPECT_EQ(face.pixel(r, 0), kTopRight);
    EXPECT_EQ(face.pixel(0, b), kBottomLeft);
    EXPECT_EQ(face.pixel(r, b), kBottomRight);
    if (c.has_middle) {
      EXPECT_EQ(face.pixel(1, 1), kTopLeft);  // corners keep their size
      EXPECT_EQ(face.pixel(r - 1, b - 1), kBottomRight);
      EXPECT_EQ(face.pixel(c.size.width() / 2, 0), kHorizontalEdge);
      EXPECT_EQ(face.pixel(0, c.size.height() / 2), kVerticalEdge);
      EXPECT_EQ(face.pixel(c.size.width() / 2, c.size.height() / 2), kCentres[0]);
    }
    for (int y = 0; y <= b; ++y)
      for (int x = 0; x <= r; ++x) ASSERT_NE(face.pixel(x, y), kMagenta) << x << "," << y;
  }
  const QImage pressed =
      skin->Render(QSize(40, 20), ButtonFrame::kPressed).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(pressed.pixel(20, 10), kCentres[2]);
  const QImage hover =
      skin->Render(QSize(40, 20), ButtonFrame::kHover).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(hover.pixel(20, 10), kCentres[1]);
}

TEST(ButtonFrames, PressedWhileHeldOrCheckedButNotBoth) {
  const struct {
    bool hovered, held, checked;
    ButtonFrame frame;
  } cases[] = {
      {false, false, false, ButtonFrame::kNormal}, {true, false, false, ButtonFrame::kHover},
      {true, true, false, ButtonFrame::kPressed},  {false, false, true, ButtonFrame::kPressed},
      {true, false, true, ButtonFrame::kPressed},  {true, true, true, ButtonFrame::kNormal},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameFor(c.hovered, c.held, c.checked), c.frame) << c.hovered << c.held << c.checked;
  }
}

TEST_F(ButtonSkinTest, WithoutMarkersTheFrameIsScaled) {
  QImage strip(9, 2, QImage::Format_ARGB32);
  for (int f = 0; f < 3; ++f)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) strip.setPixel(f * 3 + x, y, kCentres[f]);
  const auto skin = Load(PngOf(strip));
  ASSERT_TRUE(skin);
  EXPECT_FALSE(skin->stretched());
  const QImage face =
      skin->Render(QSize(30, 12), ButtonFrame::kHover).convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(face.pixel(15, 6), kCentres[1]);
  EXPECT_EQ(face.pixel(0, 0), kCentres[1]);
}

TEST_F(ButtonSkinTest, RefusesWhatCannotBeAButtonStrip) {
  QByteArray damaged = PngOf(MarkedStrip());
  damaged.chop(damaged.size() / 2);
  const struct {
    const char* what;
    QByteArray bytes;
  } cases[] = {
      {"empty file", QByteArray()},
      {"not a PNG", QByteArray("GIF89a and more bytes")},
      {"damaged", damaged},
      {"zero width", PngHeaderOnly(0, 8)},
      {"too wide", PngOf(Filled(4097, 2))},
      {"too tall", PngHeaderOnly(30, 5000)},
      {"frames narrower than 3 pixels", PngOf(Filled(8, 4))},
      {"margins wider than the frame", PngOf(MarkedStrip(5))},
  };
  for (const auto& c : cases) EXPECT_FALSE(Load(c.bytes)) << c.what;
  EXPECT_FALSE(ButtonSkin::LoadFile(dir_.filePath(QStringLiteral("missing.png")).toStdString()));
  // Nothing ever writes to it: loading must not wait for a writer.
  const std::string fifo = dir_.filePath(QStringLiteral("fifo.png")).toStdString();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ButtonSkin::LoadFile(fifo));
}

}  // namespace
}  // namespace axo::ui
