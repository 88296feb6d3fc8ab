#include "app/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "plugin_host/plugin_host.h"
#include "preferences/preferences_texts.h"
#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

namespace fs = std::filesystem;
using Box = RecordingMessageBoxes::Box;
using fixtures::ReadTextFile;
using fixtures::TempDir;
using fixtures::WriteTextFile;

// A main window that closes at once when the loop runs; what start-up handed it is kept.
struct SeenContext {
  bool created = false;
  std::string data_folder;
  std::string ini_path;
  int ebur128_mode = 0;
};

MainWindowHandle ClosingWindow(AppContext& context, SeenContext* seen) {
  seen->created = true;
  seen->data_folder = context.data_folder;
  seen->ini_path = context.ini.path();
  seen->ebur128_mode = context.preferences.ebur128_mode();
  auto* window = new QMainWindow;
  window->setAttribute(Qt::WA_DeleteOnClose);
  QTimer::singleShot(0, window, &QWidget::close);
  return {window, nullptr};
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(program_.File("ext"));
    fs::copy_file(AXO_TEST_ACCEPTING_PLUGIN, program_.File("ext/test.so"));
    environment_.program_folder = program_.Folder();
    environment_.environment = [this](const char* name) -> const char* {
      auto it = variables_.find(name);
      return it == variables_.end() ? nullptr : it->second.c_str();
    };
    environment_.boxes = &boxes_;
    environment_.create_main_window = [this](AppContext& context) {
      return ClosingWindow(context, &seen_);
    };
    environment_.relaunch = [this](const std::string& program) { relaunched_.push_back(program); };
    variables_["HOME"] = home_.Folder();
  }

  // Runs start-up; a loop still running after five seconds is ended and counts as a failure.
  int Run() {
    bool timed_out = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      timed_out = true;
      QCoreApplication::quit();
    });
    watchdog.start(5000);
    int code = RunStartup(environment_);
    EXPECT_FALSE(timed_out) << "the message loop did not end by itself";
    return code;
  }

  std::string XdgFolder() const { return home_.Folder() + ".local/share/AXO/"; }

  TempDir program_;
  TempDir home_;
  std::map<std::string, std::string> variables_;
  RecordingMessageBoxes boxes_;
  SeenContext seen_;
  std::vector<std::string> relaunched_;
  StartupEnvironment environment_;
};

TEST_F(StartupTest, ANormalRunUsesTheXdgDataFolderAndEndsWithZero) {
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_TRUE(seen_.created);
  EXPECT_EQ(seen_.data_folder, XdgFolder());
  EXPECT_EQ(seen_.ini_path, XdgFolder() + "axo.ini");
  EXPECT_EQ(seen_.ebur128_mode, 5);  // the empty user template: every default
  EXPECT_EQ(ReadTextFile(XdgFolder() + "preferences-default.txt"), kDefaultPreferencesText);
  EXPECT_EQ(ReadTextFile(XdgFolder() + "preferences.txt"), kUserPreferencesTemplate);
  EXPECT_TRUE(relaunched_.empty());
}

TEST_F(StartupTest, TemporariesOfEndedWritersAreRemovedFromTheDataFolder) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);  // a process id that no longer runs
  const std::string ended = std::to_string(child);
  const std::string running = std::to_string(::getppid());
  fs::create_directories(XdgFolder());
  const std::vector<std::string> stale = {"axo.ini.tmp." + ended + ".0",
                                          "preferences.txt.tmp." + ended + ".3",
                                          "preferences-default.txt.tmp." + ended + ".1"};
  const std::vector<std::string> kept = {"axo.ini.tmp." + running + ".0",
                                         "axo.db.tmp." + ended + ".0",
                                         "axo.ini.tmp.x" + ended + ".0"};
  for (const std::string& name : stale) WriteTextFile(XdgFolder() + name, "[axo]\n");
  for (const std::string& name : kept) WriteTextFile(XdgFolder() + name, "[axo]\n");
  EXPECT_EQ(Run(), 0);
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(XdgFolder() + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(XdgFolder() + name)) << name;
}

TEST_F(StartupTest, PortableModeWritesNothingOutsideThePortableFolder) {
  fs::create_directory(program_.File("portable"));
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(seen_.data_folder, program_.File("portable/"));
  EXPECT_TRUE(fs::exists(program_.File("portable/preferences.txt")));
  EXPECT_FALSE(fs::exists(home_.File(".local")));
}

TEST_F(StartupTest, NoDataFolderEndsWithOneAndItsBox) {
  variables_.clear();
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(boxes_.boxes, (std::vector<Box>{{"AXO cannot retrieve user's roaming directory. "
                                             "Press OK to exit AXO.",
                                             "AXO error"}}));
  EXPECT_FALSE(seen_.created);
}

TEST_F(StartupTest, NoPluginEndsWithOneBeforeAnyWindow) {
  fs::remove(program_.File("ext/test.so"));
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(
      boxes_.boxes,
      (std::vector<Box>{{"AXO could not find any plugin. Press OK to exit AXO.", "Plugin error"}}));
  EXPECT_FALSE(seen_.created);
}

TEST_F(StartupTest, ABrokenUserFileFallsBackToTheDefaultsAfterOneBox) {
  fs::create_directories(XdgFolder());
  WriteTextFile(XdgFolder() + "preferences.txt", "{\n  \"ask_exit\": true,\n}\n");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(boxes_.boxes,
            (std::vector<Box>{{"Parse error before: }\n\nin " + XdgFolder() +
                                   "preferences.txt\n\nPress OK to try load the default file:\n\n" +
                                   XdgFolder() + "preferences-default.txt",
                               "AXO: preferences parse error found"}}));
  EXPECT_TRUE(seen_.created);
  EXPECT_EQ(seen_.ebur128_mode, 7);  // what the default file says
  EXPECT_EQ(ReadTextFile(XdgFolder() + "preferences.txt"), "{\n  \"ask_exit\": true,\n}\n");
}

TEST_F(StartupTest, TheParseErrorBoxKeepsAtMost512Bytes) {
  fs::create_directories(XdgFolder());
  WriteTextFile(XdgFolder() + "preferences.txt", "@" + std::string(3000, 'a'));  // fails at once
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text.size(), 512u);
}

TEST_F(StartupTest, BothFilesBrokenEndWithZeroAfterOneBoxWithoutPluginsOrWindow) {
  fs::remove(program_.File("ext/test.so"));  // loading plug-ins now would show a second box
  fs::create_directories(XdgFolder() + "preferences-default.txt");  // cannot be rewritten
  WriteTextFile(XdgFolder() + "preferences.txt", "{");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, "AXO: preferences parse error found");
  EXPECT_FALSE(seen_.created);
}

// However the main window goes away while it initialises, the loop must still end.
TEST_F(StartupTest, AMainWindowDestroyedDuringItsInitialisationEndsTheProgram) {
  struct Case {
    const char* what;
    MainWindowHandle (*create)(AppContext& context);
  };
  const Case cases[] = {
      {"deleted before returning",
       [](AppContext&) {
         delete new QMainWindow;
         return MainWindowHandle{};
       }},
      {"deleteLater during initialisation",
       [](AppContext&) {
         auto* window = new QMainWindow;
         window->deleteLater();
         return MainWindowHandle{window, nullptr};
       }},
      {"closed during initialisation",
       [](AppContext&) {
         auto* window = new QMainWindow;
         window->setAttribute(Qt::WA_DeleteOnClose);
         window->close();
         return MainWindowHandle{window, nullptr};
       }},
      {"asked to quit during initialisation",
       [](AppContext& context) {
         auto* window = new QMainWindow;
         context.request_quit();
         return MainWindowHandle{window, nullptr};
       }},
  };
  for (const Case& c : cases) {
    environment_.create_main_window = c.create;
    EXPECT_EQ(Run(), 0) << c.what;
  }
}

// Deletes a plug-in object when the window goes: after UnloadPlugins this would run freed code.
class StreamerOwner : public QObject {
 public:
  explicit StreamerOwner(QObject* parent) : QObject(parent), streamer_(CreateAudioStreamer()) {}
  ~StreamerOwner() override { delete streamer_; }
  bool has_streamer() const { return streamer_ != nullptr; }

 private:
  AudioStreamer* streamer_;
};

TEST_F(StartupTest, AWindowStillOpenAtTheEndIsDestroyedBeforeThePluginsAreFreed) {
  bool had_streamer = false;
  bool destroyed = false;
  environment_.create_main_window = [&](AppContext& context) {
    auto* window = new QMainWindow;
    had_streamer = (new StreamerOwner(window))->has_streamer();
    QObject::connect(window, &QObject::destroyed, [&] { destroyed = true; });
    QTimer::singleShot(0, [&context] { context.request_quit(); });
    return MainWindowHandle{window, nullptr};
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(had_streamer);
  EXPECT_TRUE(destroyed);
}

class KeyRecorder : public QWidget {
 public:
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

TEST_F(StartupTest, TheMainWindowSeesEveryKeyEventFirstAndMayConsumeIt) {
  std::vector<int> offered;
  std::vector<int> delivered;
  environment_.create_main_window = [&](AppContext&) {
    auto* window = new QMainWindow;
    auto* field = new KeyRecorder;
    window->setCentralWidget(field);
    QTimer::singleShot(0, window, [window, field, &delivered] {
      for (int key : {Qt::Key_F5, Qt::Key_F6}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(field, &press);
      }
      delivered = field->keys;
      window->deleteLater();
    });
    auto handler = [&offered](QObject*, QEvent* event) {
      if (event->type() != QEvent::KeyPress) return false;
      int key = static_cast<QKeyEvent*>(event)->key();
      offered.push_back(key);
      return key == Qt::Key_F5;
    };
    return MainWindowHandle{window, handler};
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(offered, (std::vector<int>{Qt::Key_F5, Qt::Key_F6}));
  EXPECT_EQ(delivered, (std::vector<int>{Qt::Key_F6}));
}

TEST_F(StartupTest, OnlyARequestedRelaunchStartsTheProgramAgain) {
  for (bool requested : {false, true}) {
    relaunched_.clear();
    environment_.create_main_window = [requested](AppContext& context) {
      if (requested) context.preferences.RequestRelaunch();
      auto* window = new QMainWindow;
      window->deleteLater();
      return MainWindowHandle{window, nullptr};
    };
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(relaunched_, requested ? std::vector<std::string>{program_.File("axo")}
                                     : std::vector<std::string>{});
  }
}

TEST_F(StartupTest, TheRelaunchStartsAxoFromTheProgramFolderWhateverThisProgramIsCalled) {
  std::string marker = home_.File("relaunched");
  WriteTextFile(program_.File("axo"), "#!/bin/sh\necho started > '" + marker + "'\n");
  chmod((program_.File("axo")).c_str(), 0755);
  environment_.relaunch = StartupEnvironment().relaunch;  // the real one
  environment_.create_main_window = [](AppContext& context) {
    context.preferences.RequestRelaunch();
    return MainWindowHandle{};
  };
  EXPECT_EQ(Run(), 0);
  for (int i = 0; i < 500 && ReadTextFile(marker).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ReadTextFile(marker), "started\n");
}

}  // namespace
}  // namespace axo
