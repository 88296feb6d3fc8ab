#include "ui/waveform_views.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <memory>

#include "recording_engine.h"
#include "ui/pixel_font.h"

namespace axo::ui {
namespace {

using testing::RecordingEngine;

const QRgb kBackground = qRgb(51, 51, 51);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);

// Image column c painted in a colour that names it: blue = c mod 256, green = c / 256 + 1, no red.
uint32_t ColumnColour(int x, int) {
  return 0xFF000000u | (static_cast<uint32_t>(x / 256 + 1) << 8) | (x % 256);
}
QRgb ColumnRgb(int column) { return ColumnColour(column, 0); }

QImage Painted(QWidget& view) {
  return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class WaveformViewTest : public ::testing::Test {
 protected:
  RecordingEngine engine_;
};

TEST_F(WaveformViewTest, ScrollingViewKeepsThePlayheadInTheMiddle) {
  engine_.full_pixel = ColumnColour;
  engine_.full_width = 1000;  // ten seconds at 100 columns per second
  struct Case {
    double position;
    int width;
  };
  // Near the start, in the middle, near the end; an odd width leaves its last column empty.
  for (const Case c : {Case{0.5, 200}, Case{5.0, 200}, Case{9.5, 200}, Case{3.0, 201}}) {
    SCOPED_TRACE(::testing::Message() << "position " << c.position << " width " << c.width);
    ScrollingWaveformView view(3, engine_, nullptr);
    view.resize(c.width, 50);
    view.SetState({true, c.position, 10.0});
    const QImage image = Painted(view);
    const int m = c.width / 2;
    const int d = static_cast<int>(c.position * 100);
    for (int x = 0; x < c.width; ++x) {
      const int column = d - m + x;
      QRgb expected = column >= 0 && column < 1000 && x < 2 * m ? ColumnRgb(column) : kBackground;
      if (x == m) expected = kRed;
      ASSERT_EQ(image.pixel(x, 0), expected) << "x " << x;
      ASSERT_EQ(image.pixel(x, 49), expected) << "x " << x;
    }
  }
}

TEST_F(WaveformViewTest, ViewsWithoutAnImageShowOnlyTheBackground) {
  ScrollingWaveformView scrolling(3, engine_, nullptr);
  OverviewWaveformView overview(3, engine_, nullptr);
  for (QWidget* view : {static_cast<QWidget*>(&scrolling), static_cast<QWidget*>(&overview)})
    view->resize(120, 40);
  // A slot without images, then images for a track that is not ready: no waveform, no playhead.
  scrolling.SetState({true, 0.3, 10.0});
  overview.SetState({true, 3.0, 10.0});
  for (int ready = 1; ready >= 0; --ready) {
    SCOPED_TRACE(ready ? "no image" : "not ready");
    for (QWidget* view : {static_cast<QWidget*>(&scrolling), static_cast<QWidget*>(&overview)}) {
      const QImage image = Painted(*view);
      for (int y = 0; y < 40; y += 13)
        for (int x = 0; x < 120; ++x) ASSERT_EQ(image.pixel(x, y), kBackground) << x << "," << y;
    }
    engine_.full_pixel = engine_.fit_pixel = ColumnColour;
    engine_.full_width = 1000;
    scrolling.SetState({false, 0.3, 10.0});
    overview.SetState({false, 3.0, 10.0});
  }
}

TEST_F(WaveformViewTest, OverviewShowsTheWholeTrackAndItsPlayhead) {
  engine_.fit_pixel = ColumnColour;
  OverviewWaveformView view(3, engine_, nullptr);
  view.resize(200, 50);
  view.SetState({true, 25.0, 100.0});
  const QImage image = Painted(view);
  for (int x = 0; x < 200; ++x) ASSERT_EQ(image.pixel(x, 10), x == 50 ? kRed : ColumnRgb(x)) << x;
  EXPECT_EQ(image.pixel(50, 0), kRed);
  EXPECT_EQ(image.pixel(50, 49), kRed);
}

// Hot cue 1 at 25 s and cue 3 at 70 s, a loop over 60..80 s of 100 s, heard at 67 s.
TEST_F(WaveformViewTest, BothViewsMarkTheHotCuesAndShadeTheLoop) {
  const QRgb hot_cue = qRgb(255, 170, 0), loop_edge = qRgb(0, 170, 255);
  engine_.fit_pixel = engine_.full_pixel = ColumnColour;
  engine_.full_width = 10000;
  WaveformState state{true, 67.0, 100.0};
  state.hot_cues[0] = 25.0;
  state.hot_cues[2] = 70.0;
  state.looping = true;
  state.loop_start_seconds = 60.0;
  state.loop_end_seconds = 80.0;
  struct View {
    const char* name;
    std::unique_ptr<WaveformView> view;
    int cue_1, cue_3, loop_start, loop_end;  // columns; -1 where out of sight
  };
  View views[] = {
      {"overview", std::make_unique<OverviewWaveformView>(3, engine_, nullptr), 250, 700, 600, 800},
      // 100 columns a second, 67 s in the middle: 62 s to 72 s in sight.
      {"scrolling", std::make_unique<ScrollingWaveformView>(3, engine_, nullptr), -1, 800, -1, -1},
  };
  for (View& v : views) {
    SCOPED_TRACE(v.name);
    v.view->resize(1000, 50);
    v.view->SetState(state);
    const QImage image = Painted(*v.view);
    if (v.cue_1 >= 0) EXPECT_EQ(image.pixel(v.cue_1, 30), hot_cue);
    EXPECT_EQ(image.pixel(v.cue_3, 30), hot_cue);
    EXPECT_EQ(image.pixel(v.cue_3 + 1, 0), hot_cue);  // the number's box
    if (v.loop_start >= 0) {
      EXPECT_EQ(image.pixel(v.loop_start, 30), loop_edge);
      EXPECT_EQ(image.pixel(v.loop_end - 1, 30), loop_edge);
      EXPECT_NE(image.pixel(v.loop_start + 5, 30), ColumnRgb(v.loop_start + 5));  // shaded
      EXPECT_EQ(image.pixel(v.loop_end + 5, 30), ColumnRgb(v.loop_end + 5));      // not
    } else {
      // The whole scrolling view lies in the loop: shaded, the playhead on top.
      EXPECT_NE(image.pixel(10, 30), ColumnRgb(6200 + 10));
      EXPECT_EQ(image.pixel(500, 30), kRed);
    }
  }
  // Not looping: no shade, the marks stay.
  state.looping = false;
  OverviewWaveformView plain(3, engine_, nullptr);
  plain.resize(1000, 50);
  plain.SetState(state);
  const QImage image = Painted(plain);
  EXPECT_EQ(image.pixel(625, 30), ColumnRgb(625));
  EXPECT_EQ(image.pixel(250, 30), hot_cue);
}

bool AnyGreen(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == kGreen) return true;
  return false;
}

TEST_F(WaveformViewTest, DragMarkerAndLabelFlipSidesAtTheMiddle) {
  struct Case {
    int pointer_x;
    int line_x;  // where the green line stands
    const char* label;
    int label_left;  // 8 pixels per character
  };
  const Case cases[] = {
      {0, 0, "0:00", 2},        // right of the line
      {40, 40, "0:20", 42},     // left half
      {99, 99, "0:49", 101},    // last column of the left half
      {100, 100, "0:50", 66},   // right half: the label ends 2 pixels left of the line
      {250, 199, "1:40", 165},  // past the end: the length, the line on the last column
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pointer " << c.pointer_x);
    OverviewWaveformView view(3, engine_, nullptr);
    view.resize(200, 50);
    view.SetState({true, 0.0, 100.0});
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, QPoint(c.pointer_x, 20));
    const QImage image = Painted(view);
    QImage expected(200, 50, QImage::Format_RGB32);
    expected.fill(kBackground);
    {
      QPainter painter(&expected);
      painter.fillRect(c.line_x, 0, 1, 50, kGreen);
      DrawPixelText(painter, QPoint(c.label_left, 0), c.label, kGreen);
    }
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 200; ++x)
        ASSERT_EQ(image.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, QPoint(c.pointer_x, 20));
    EXPECT_FALSE(AnyGreen(Painted(view)));  // the release ends the drag feedback
  }
}

}  // namespace
}  // namespace axo::ui
