// The real program with the PortAudio output on ALSA's null device, which takes every buffer at
// once instead of at the pace of a sound card: the output must not spin, and a played track must
// move at the speed of the clock.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/ui/program_run.h"
#include "ui/track_panel.h"

namespace axo::ui {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
         usage.ru_stime.tv_usec / 1e6;
}

double WallSeconds() {
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// CPU time over wall time since the mark was set, in percent of one core.
struct CpuMark {
  double cpu = ProcessCpuSeconds();
  double wall = WallSeconds();
  double PercentSince() const {
    return 100.0 * (ProcessCpuSeconds() - cpu) / (WallSeconds() - wall);
  }
};

// A program folder in `dir` with the FLAC plug-in, the PortAudio output and the pitch shifter,
// and `alsa` as ALSA's whole configuration; no JACK server is started. Returns the folder.
std::string MakeProgram(const fixtures::TempDir& dir, const std::string& alsa) {
  const std::string program = dir.path() + "/program";
  fs::create_directories(program + "/ext");
  fs::create_directories(program + "/portable");
  fs::create_symlink(AXO_FLAC_PLUGIN, program + "/ext/axo-flac.so");
  fs::create_symlink(AXO_PORTAUDIO_PLUGIN, program + "/ext/axo-portaudio.so");
  fs::create_symlink(AXO_SOUNDTOUCH_PLUGIN, program + "/ext/axo-soundtouch.so");
  const std::string asound = dir.File("asound.conf");
  std::ofstream(asound) << alsa;
  setenv("ALSA_CONFIG_PATH", asound.c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);
  return program;
}

TEST(NullDeviceTest, TheOutputIdlesAndATrackPlaysAtTheClocksPace) {
  fixtures::TempDir dir;
  // The default output is the null device, and there is no other.
  const std::string program = MakeProgram(dir, "pcm.!default { type null }\n");
  fixtures::FlacFixtureOptions options;
  options.seconds = 20.0;
  options.comments = {"TITLE=Steady Tone"};
  ASSERT_TRUE(fixtures::WriteFlacFixture(dir.File("tone.flac"), options));

  testing::QueuedFileChooser chooser;
  chooser.paths = {dir.File("tone.flac")};
  RecordingMessageBoxes boxes;
  QPointer<MainWindow> window;
  double idle_cpu = -1, playing_cpu = -1, played_seconds = -1, wall_seconds = -1;

  auto run_for = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  auto position = [&] {
    const QString time = window->panels()[0]->label_text(kL4Time);  // "m:ss.mmm / m:ss"
    const QStringList parts = time.section(' ', 0, 0).split(':');
    return parts.size() == 2 ? parts[0].toInt() * 60 + parts[1].toDouble() : -1.0;
  };
  auto scenario = [&] {
    run_for(300);  // the output settles
    CpuMark idle;
    run_for(2000);
    idle_cpu = idle.PercentSince();

    QTest::keyClick(window.data(), Qt::Key_A, Qt::ControlModifier);
    for (int i = 0;
         i < 100 && (window->load_dialog() || window->panels()[0]->label_text(kL2Title).isEmpty());
         ++i)
      run_for(50);
    QTest::keyClick(window.data(), Qt::Key_V);
    run_for(200);
    const double start_position = position();
    const double start_wall = WallSeconds();
    CpuMark playing;
    run_for(2000);
    window->RefreshTick();
    playing_cpu = playing.PercentSince();
    played_seconds = position() - start_position;
    wall_seconds = WallSeconds() - start_wall;
    window->Destroy();
  };

  EXPECT_EQ(testing::RunProgram(program + "/", chooser, boxes, window,
                                [&] { QTimer::singleShot(0, scenario); }),
            0);
  unsetenv("ALSA_CONFIG_PATH");
  EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
  std::printf("idle CPU %.1f %%, playing CPU %.1f %%, %.2f s played in %.2f s\n", idle_cpu,
              playing_cpu, played_seconds, wall_seconds);
  EXPECT_LT(idle_cpu, 3.0);
  EXPECT_NEAR(played_seconds, wall_seconds, 0.3);
}

// No sound card at all, and a file named on the command line: the box says which output did not
// open and why, the file loads all the same (once the window stuck in "Loading media file" at 0 %,
// Cancel bringing it back), and Ctrl+Q ends the program.
TEST(NullDeviceTest, WithoutASoundCardTheFilesOfTheCommandLineLoadAndCtrlQEnds) {
  fixtures::TempDir dir;
  // A default output on a card that is not there.
  const std::string program = MakeProgram(dir, "pcm.!default { type hw card 99 }\n");
  fixtures::FlacFixtureOptions options;
  options.seconds = 1.0;
  options.comments = {"TITLE=Quiet Room"};
  ASSERT_TRUE(fixtures::WriteFlacFixture(dir.File("room.flac"), options));

  testing::QueuedFileChooser chooser;
  RecordingMessageBoxes startup_boxes, window_boxes;
  QPointer<MainWindow> window;
  QString title, indicator;
  bool dialog_left = true;
  auto scenario = [&] {
    for (int i = 0;
         i < 200 && (window->load_dialog() || window->panels()[0]->label_text(kL2Title).isEmpty());
         ++i) {
      QEventLoop loop;
      QTimer::singleShot(25, &loop, &QEventLoop::quit);
      loop.exec();
    }
    title = window->panels()[0]->label_text(kL2Title);
    dialog_left = window->load_dialog() != nullptr;
    indicator = window->output_indicator()->text();
    QTest::keyClick(window.data(), Qt::Key_Q, Qt::ControlModifier);
  };
  EXPECT_EQ(testing::RunProgram(
                program + "/", chooser, startup_boxes, window,
                [&] { QTimer::singleShot(0, scenario); }, {dir.File("room.flac")}, &window_boxes),
            0);
  unsetenv("ALSA_CONFIG_PATH");
  EXPECT_TRUE(startup_boxes.boxes.empty());
  ASSERT_EQ(window_boxes.boxes.size(), 1u);
  EXPECT_EQ(window_boxes.boxes[0].caption, "Audio device error");
  EXPECT_NE(window_boxes.boxes[0].text.find(
                "The audio output did not open: there is no output device (no sound card, and no "
                "sound server)."),
            std::string::npos)
      << window_boxes.boxes[0].text;
  EXPECT_EQ(title, "Quiet Room");
  EXPECT_FALSE(dialog_left);
  EXPECT_EQ(indicator, "No audio output");
  EXPECT_TRUE(window.isNull()) << "Ctrl+Q ended the window";
}

}  // namespace
}  // namespace axo::ui
