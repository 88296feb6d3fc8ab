// The master section in the real program on the offscreen platform: two loud decks playing
// together clip, and the strip counts it; the crossfader keys put the decks on their sides and
// move the fader; with the limiter on, a cleared clip count stays 0. Screenshots of the strip and
// the panels' meters while playing go to the test artefacts.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <cstdlib>

#include "tests/fixtures/fixture_files.h"
#include "tests/ui/program_script.h"
#include "ui/load_progress_dialog.h"
#include "ui/track_panel.h"

namespace axo::ui {
namespace {

TEST(MasterProgramTest, TheStripCountsClipsShowsTheDecksAndTheLimiterEndsTheClipping) {
  fixtures::TempDir dir;
  const std::string program = dir.path() + "/program";
  MakeProgramFolder(program);
  ASSERT_TRUE(fixtures::WriteFlacFixture(
      dir.File("first.flac"),
      Fixture("First Light", "Test Tones", 8.0, fixtures::FixtureSignal::kSine, 0.9)));
  ASSERT_TRUE(fixtures::WriteFlacFixture(
      dir.File("second.flac"),
      Fixture("Static Field", "Noise Makers", 8.0, fixtures::FixtureSignal::kNoise, 0.8)));
  setenv("AXO_TEST_OUTPUT_WAV", dir.File("out.wav").c_str(), 1);

  QPointer<MainWindow> window;
  RecordingMessageBoxes boxes;
  Script script;
  auto key = [&](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window.data(), static_cast<Qt::Key>(k), modifiers);
  };
  auto panel = [&](int k) { return window->panels()[k - 1]; };
  auto strip = [&] { return window->master_strip(); };
  QString clipping_text;
  QString limiting_text;
  bool stayed_unclipped = true;
  QElapsedTimer since_reset;
  script.Add([&] {
    window->RefreshTick();
    return !window->load_dialog() && panel(2)->label_text(kL2Title) == "Static Field";
  });
  script.Add(
      [&] { return key(Qt::Key_F1), key(Qt::Key_V), key(Qt::Key_S, Qt::ControlModifier), true; });
  script.Add([&] {
    key(Qt::Key_F2), key(Qt::Key_V), key(Qt::Key_S, Qt::ControlModifier),
        key(Qt::Key_S, Qt::ControlModifier);
    for (int step = 0; step < 3; ++step) key(Qt::Key_Period);
    return true;
  });
  script.Add([&] {  // long enough for the meters' 300 ms and a clip
    window->RefreshTick();
    if (strip()->clip_text() == "CLIP 0" || panel(2)->label_text(kL4Time) < "0:00.600")
      return false;
    clipping_text = strip()->clip_text();
    SaveArtefact(*window, "master_strip_clipping.png");
    return true;
  });
  script.Add([&] { return key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier), true; });
  script.Add([&] {  // the limiter has faded in once it shows a reduction
    window->RefreshTick();
    if (!strip()->limiter_text().startsWith("LIM -")) return false;
    key(Qt::Key_Backspace);
    since_reset.start();
    return true;
  });
  script.Add([&] {
    window->RefreshTick();
    stayed_unclipped = stayed_unclipped && strip()->clip_text() == "CLIP 0";
    if (since_reset.elapsed() < 1000) return false;
    limiting_text = strip()->limiter_text();
    SaveArtefact(*window, "master_strip_limiting.png");
    return key(Qt::Key_Space), true;  // the compact view keeps the meters, along each panel's foot
  });
  script.Add([&] {
    window->RefreshTick();
    SaveArtefact(*window, "master_strip_compact.png");
    return true;
  });
  script.Add([&] { return key(Qt::Key_Q, Qt::ControlModifier), true; });

  RecordingMessageBoxes startup_boxes;
  EXPECT_EQ(
      RunScriptWithFiles(program, window, script, {dir.File("first.flac"), dir.File("second.flac")},
                         startup_boxes, boxes),
      0);
  unsetenv("AXO_TEST_OUTPUT_WAV");
  EXPECT_TRUE(script.finished()) << "stopped at step " << script.step();
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_TRUE(clipping_text.startsWith("CLIP ")) << clipping_text.toStdString();
  EXPECT_TRUE(stayed_unclipped);
  EXPECT_TRUE(limiting_text.startsWith("LIM -")) << limiting_text.toStdString();
}

}  // namespace
}  // namespace axo::ui
