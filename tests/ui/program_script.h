// The real program driven by a script of steps on its event loop, from a program folder of the
// test's own: ext/ with the FLAC and sndfile plug-ins and the headless output, the skin, and
// "portable" so nothing leaves the folder. Needs the AXO_*_PLUGIN and AXO_SKIN_FILE definitions
// of the program tests' target.
#pragma once

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "tests/fixtures/flac_fixture.h"
#include "tests/ui/program_run.h"

namespace axo::ui {

// The program folder (no pitch shifter, so the samples pass unchanged).
inline void MakeProgramFolder(const std::string& folder) {
  std::filesystem::create_directories(folder + "/ext");
  std::filesystem::create_directories(folder + "/portable");
  std::filesystem::create_directories(folder + "/skin/mask");
  std::filesystem::create_symlink(AXO_FLAC_PLUGIN, folder + "/ext/axo-flac.so");
  std::filesystem::create_symlink(AXO_SNDFILE_PLUGIN, folder + "/ext/axo-sndfile.so");
  std::filesystem::create_symlink(AXO_HEADLESS_OUTPUT_PLUGIN,
                                  folder + "/ext/axo-headless-output.so");
  std::filesystem::copy_file(AXO_SKIN_FILE, folder + "/skin/mask/button.png");
}

inline fixtures::FlacFixtureOptions Fixture(const char* title, const char* artist, double seconds,
                                            fixtures::FixtureSignal signal, double amplitude) {
  fixtures::FlacFixtureOptions options;
  options.seconds = seconds;
  options.signal = signal;
  options.amplitude = amplitude;
  options.comments = {std::string("TITLE=") + title, std::string("ARTIST=") + artist};
  return options;
}

// Steps run one after the other on the event loop; each returns true when it is done.
class Script {
 public:
  void Add(std::function<bool()> step) { steps_.push_back(std::move(step)); }
  void Start() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      while (next_ < steps_.size() && steps_[next_]()) ++next_;
    });
    timer_.start(20);
  }
  bool finished() const { return next_ == steps_.size(); }
  size_t step() const { return next_; }

 private:
  std::vector<std::function<bool()>> steps_;
  size_t next_ = 0;
  QTimer timer_;
};

// Saves what `widget` shows as `name` in the test artefacts, for a person to look at.
inline void SaveArtefact(QWidget& widget, const char* name) {
  QDir().mkpath(AXO_TEST_ARTEFACT_DIR);
  widget.grab().save(QStringLiteral(AXO_TEST_ARTEFACT_DIR "/") + QString::fromLatin1(name));
}

// The program from `program` with `files` named at start, `script` run once its window is open;
// a script that hangs ends the program after a minute instead of the test run.
inline int RunScriptWithFiles(const std::string& program, QPointer<MainWindow>& window,
                              Script& script, std::vector<std::string> files,
                              RecordingMessageBoxes& startup_boxes,
                              RecordingMessageBoxes& window_boxes) {
  QTimer safety_net;
  safety_net.callOnTimeout([&] {
    if (window) window->Destroy();
  });
  safety_net.start(60000);
  testing::QueuedFileChooser chooser;
  return testing::RunProgram(
      program + "/", chooser, startup_boxes, window, [&] { script.Start(); }, std::move(files),
      &window_boxes);
}

}  // namespace axo::ui
