// The master strip and the panels' meters on the offscreen platform: what a snapshot shows, and
// what a click on the strip sends the engine.
#include "ui/master_strip.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "recording_engine.h"
#include "ui/main_window.h"

namespace axo::ui {
namespace {

using testing::RecordingEngine;
using Calls = std::vector<std::string>;

MasterSnapshot Playing() {
  MasterSnapshot master;
  master.gain_db = -6.0;
  master.limiter = true;
  master.limiter_reduction_db = -2.04;
  master.crossfader = 0.5;
  master.headphones_split = true;
  master.sides[0] = CrossfaderSide::kA;
  master.sides[2] = CrossfaderSide::kB;
  master.main = {{0.5, 0.25}, {0.2, 0.1}};
  master.decks[0] = {{0.5, 0.5}, {0.25, 0.25}};
  master.clipped_samples = 3055;
  return master;
}

void Click(QWidget& widget, QPoint point) {
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, point);
}

class MasterStripTest : public ::testing::Test {
 protected:
  MasterStripTest() : strip_(engine_, nullptr) {
    strip_.resize(strip_.sizeHint());
    strip_.show();
  }
  RecordingEngine engine_;
  MasterStrip strip_;
};

TEST_F(MasterStripTest, ShowsTheGainTheLoudestHoldTheClipsAndTheLimitersReduction) {
  strip_.Refresh(Playing(), 1.0);
  EXPECT_EQ(strip_.gain_text(), "MASTER -6.0 dB");
  EXPECT_EQ(strip_.hold_text(), "-6.0");  // the left channel's 0.5
  EXPECT_EQ(strip_.clip_text(), "CLIP 3055");
  EXPECT_EQ(strip_.limiter_text(), "LIM -2.0");
  MasterSnapshot quiet;
  quiet.gain_db = 2.0;
  quiet.main = {{1.5, 0.0}, {0.0, 0.0}};
  strip_.Refresh(quiet, 1.05);
  EXPECT_EQ(strip_.gain_text(), "MASTER +2.0 dB");
  EXPECT_EQ(strip_.hold_text(), "+3.5");
  EXPECT_EQ(strip_.clip_text(), "CLIP 0");
  EXPECT_EQ(strip_.limiter_text(), "LIM off");
  quiet.limiter = true;
  strip_.Refresh(quiet, 1.1);
  EXPECT_EQ(strip_.limiter_text(), "LIM on");
}

TEST_F(MasterStripTest, ClicksClearTheClipsSwitchTheLimiterAndMoveTheFader) {
  strip_.Refresh(Playing(), 1.0);
  const MasterStripGeometry& g = strip_.geometry_of_parts();
  Click(strip_, g.clip.center());
  EXPECT_EQ(strip_.clip_text(), "CLIP 0");
  EXPECT_EQ(strip_.level().hold_db(0), LevelDisplay::kFloorDb);
  Click(strip_, g.limiter.center());
  Click(strip_, QPoint(g.crossfader.left(), g.crossfader.center().y()));
  Click(strip_, g.crossfader.center());
  Click(strip_, QPoint(g.crossfader.right(), g.crossfader.center().y()));
  Click(strip_, g.gain.center());  // the gain's text is only shown
  EXPECT_EQ(engine_.TakeCalls(),
            (Calls{"ResetClipCount", "ToggleLimiter", "SetCrossfader(-1.000000)",
                   "SetCrossfader(0.000000)", "SetCrossfader(1.000000)"}));
}

// The strip draws its clip count red while there are clips, the limiter green while it is on.
TEST_F(MasterStripTest, TheBoxesLightWhileTheyHaveSomethingToSay) {
  const auto colour_at = [this](QPoint point) {
    return strip_.grab().toImage().pixelColor(point.x() + 2, point.y());
  };
  const MasterStripGeometry& g = strip_.geometry_of_parts();
  strip_.Refresh(MasterSnapshot{}, 1.0);
  const QColor clip_idle = colour_at(g.clip.topLeft());
  const QColor limiter_idle = colour_at(g.limiter.topLeft());
  strip_.Refresh(Playing(), 1.05);
  EXPECT_GT(colour_at(g.clip.topLeft()).red(), clip_idle.red() + 80);
  EXPECT_GT(colour_at(g.limiter.topLeft()).green(), limiter_idle.green() + 50);
}

TEST(MasterWindowTest, TheMenuBarHoldsTheStripAndThePanelsShowTheirDecks) {
  QTemporaryDir dir;
  IniStore ini(dir.filePath(QStringLiteral("axo.ini")).toStdString());
  auto engine = std::make_unique<RecordingEngine>();
  RecordingEngine& recording = *engine;
  RecordingMessageBoxes boxes;
  MainWindowServices services;
  services.boxes = &boxes;
  MainWindow window(std::move(engine), ini, nullptr, {}, services);
  ASSERT_TRUE(window.Open());
  recording.master = Playing();
  window.RefreshTick();
  ASSERT_NE(window.master_strip(), nullptr);
  EXPECT_EQ(window.master_strip()->clip_text(), "CLIP 3055");
  EXPECT_TRUE(window.master_strip()->isVisible());
  const auto& panels = window.panels();
  EXPECT_EQ(panels[0]->crossfader_side(), CrossfaderSide::kA);
  EXPECT_EQ(panels[1]->crossfader_side(), CrossfaderSide::kNone);
  EXPECT_EQ(panels[2]->crossfader_side(), CrossfaderSide::kB);
  EXPECT_NEAR(panels[0]->level().peak_db(0), 20 * std::log10(0.5), 1e-9);
  EXPECT_NEAR(panels[0]->level().rms_db(1), 20 * std::log10(0.25), 1e-9);
  EXPECT_EQ(panels[1]->level().peak_db(0), LevelDisplay::kFloorDb);
  // Backspace clears the count on the engine and the holds on the strip.
  recording.TakeCalls();
  QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  EXPECT_TRUE(window.HandleKeyMessage(&window, &backspace));
  EXPECT_EQ(recording.TakeCalls(), Calls{"ResetClipCount"});
  EXPECT_EQ(window.master_strip()->level().hold_db(0), LevelDisplay::kFloorDb);
  window.Destroy();
}

}  // namespace
}  // namespace axo::ui
