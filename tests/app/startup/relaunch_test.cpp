// Ctrl+F12 in the preferences editor starts AXO again: this process runs start-up with the real
// main window, presses the key, ends its loop and returns 0; the program file beside it then runs
// as a new process, found by the files it writes at its start, and is ended by SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/main_window_factory.h"
#include "app/startup.h"
#include "tests/fixtures/fixture_files.h"
#include "ui/main_commands.h"
#include "ui/preferences_window.h"

namespace axo {
namespace {

namespace fs = std::filesystem;
using fixtures::TempDir;

// The processes running `program` (by their executable), other than this one.
std::vector<pid_t> ProcessesOf(const std::string& program) {
  std::vector<pid_t> found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code error;
    if (fs::read_symlink(entry.path() / "exe", error) == program) found.push_back(std::stoi(name));
  }
  return found;
}

// Ends whatever still runs the program file when the test leaves, however it leaves.
class KillLeftovers {
 public:
  explicit KillLeftovers(std::string program) : program_(std::move(program)) {}
  ~KillLeftovers() {
    for (pid_t pid : ProcessesOf(program_)) kill(pid, SIGKILL);
  }

 private:
  const std::string program_;
};

template <typename Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(RelaunchTest, CtrlF12StartsTheProgramAgainAndThisOneEndsWithZero) {
  TempDir program;
  fs::create_directories(program.File("ext"));
  fs::create_directories(program.File("portable"));
  fs::copy_file(AXO_PROGRAM_FILE, program.File("axo"));
  fs::permissions(program.File("axo"), fs::perms::owner_all);
  fs::copy_file(AXO_HEADLESS_OUTPUT_PLUGIN, program.File("ext/axo-headless-output.so"));
  const std::string marker = program.File("portable/preferences-default.txt");

  RecordingMessageBoxes boxes;
  StartupEnvironment environment;
  environment.program_folder = program.Folder();
  environment.boxes = &boxes;
  std::string relaunched;
  environment.relaunch = [&relaunched, real = environment.relaunch](const std::string& file) {
    relaunched = file;
    real(file);
  };
  environment.create_main_window = [&](AppContext& context) {
    MainWindowHandle handle = CreateMainWindow(context);
    QPointer<ui::MainWindow> window = dynamic_cast<ui::MainWindow*>(handle.window);
    QTimer::singleShot(0, qApp, [window, &marker] {
      if (window.isNull()) return;
      window->RunCommand(ui::kCmdPreferences);
      auto* preferences = static_cast<ui::PreferencesWindow*>(
          window->secondary_windows().Find(ui::kCmdPreferences));
      ASSERT_NE(preferences, nullptr);
      fs::remove(marker);  // written by this start; the next start writes it again
      QTest::keyClick(preferences->right_pane()->editor(), Qt::Key_F12, Qt::ControlModifier);
    });
    // A safety net: a key that goes nowhere ends the loop instead of the test run.
    QTimer::singleShot(20000, qApp, [window] {
      if (!window.isNull()) window->Destroy();
    });
    return handle;
  };
  // /proc names the program by its real path.
  const std::string program_file = fs::canonical(program.File("axo")).string();
  ASSERT_TRUE(ProcessesOf(program_file).empty());
  KillLeftovers leftovers(program_file);
  EXPECT_EQ(RunStartup(environment), 0);
  EXPECT_EQ(relaunched, program.File("axo"));

  // The new process starts up: its data folder gets the default file again, and it stays running.
  EXPECT_TRUE(WaitFor([&] { return fs::exists(marker); }, std::chrono::seconds(20)));
  std::vector<pid_t> started;
  EXPECT_TRUE(WaitFor([&] { return !(started = ProcessesOf(program_file)).empty(); },
                      std::chrono::seconds(10)));
  ASSERT_EQ(started.size(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(ProcessesOf(program_file), started);  // still there: it did not end on its own
  kill(started[0], SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return ProcessesOf(program_file).empty(); }, std::chrono::seconds(15)));
}

}  // namespace
}  // namespace axo
