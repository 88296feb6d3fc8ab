// The main window's secondary windows on the offscreen platform: opening, focusing, closing and
// reopening in place; the stats line; the license and changelog views; the preferences editor
// with its save and its relaunch.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "preferences/preferences.h"
#include "recording_engine.h"
#include "tests/fixtures/file_size_limit.h"
#include "tests/fixtures/fixture_files.h"
#include "ui/about_window.h"
#include "ui/changelog_window.h"
#include "ui/license_window.h"
#include "ui/main_commands.h"
#include "ui/main_window.h"
#include "ui/preferences_window.h"
#include "ui/stats_window.h"

namespace axo::ui {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadTextFile;
using fixtures::WriteTextFile;

void DeleteLaterObjects() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void Press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
}

// Where a key typed into the window lands: its focus widget, else the window itself.
QWidget* KeyTarget(QWidget* window) {
  return window->focusWidget() ? window->focusWidget() : window;
}

constexpr const char* kUserTemplate =
    "{\n  // Add your personal preferences here.\n  // Your changes will take effect the next time "
    "you relaunch AXO.\n}\n";

class SecondaryWindowsTest : public ::testing::Test {
 protected:
  SecondaryWindowsTest() : ini_(folder_.File("axo.ini")) {
    WriteTextFile(folder_.File("license.txt"), "AXO license\nline two\n");
    WriteTextFile(folder_.File("changelog.txt"),
                  "1.05\n- first change\n- second change\n1.04\n- older change\n");
    WriteTextFile(folder_.File("preferences-default.txt"), "{\n  \"ask_exit\": false\n}\n");
    WriteTextFile(folder_.File("preferences.txt"), kUserTemplate);
  }
  ~SecondaryWindowsTest() override {
    delete window_.data();
    DeleteLaterObjects();
  }

  MainWindowSettings Settings() const {
    MainWindowSettings settings;
    settings.program_folder = folder_.Folder();
    settings.ask_exit = true;
    settings.secondary.text_color = 0x00ff00;
    settings.secondary.background_color = 0x000080;
    settings.secondary.preferences.default_file = folder_.File("preferences-default.txt");
    settings.secondary.preferences.user_file = folder_.File("preferences.txt");
    settings.secondary.preferences.validate = ValidatePreferencesText;
    return settings;
  }

  void OpenMainWindow(MainWindowSettings settings) {
    auto engine = std::make_unique<testing::RecordingEngine>();
    engine_ = engine.get();
    window_ = new MainWindow(std::move(engine), ini_, nullptr, std::move(settings),
                             {&boxes_, nullptr, nullptr});
    ASSERT_TRUE(window_->Open());
  }
  void OpenMainWindow() { OpenMainWindow(Settings()); }

  SecondaryWindow* Open(int command) {
    window_->RunCommand(command);
    return window_->secondary_windows().Find(command);
  }

  PreferencesWindow* OpenPreferences() {
    return static_cast<PreferencesWindow*>(Open(kCmdPreferences));
  }

  fixtures::TempDir folder_;
  IniStore ini_;
  RecordingMessageBoxes boxes_;
  testing::RecordingEngine* engine_ = nullptr;
  QPointer<MainWindow> window_;
};

struct WindowCase {
  int command;
  const char* class_name;
  const char* caption;
  const char* x_key;
};

constexpr WindowCase kWindows[] = {
    {kCmdAbout, "about_superhost", "About AXO", "about_wnd_x"},
    {kCmdLicense, "license_superhost", "AXO license", "license_wnd_x"},
    {kCmdSystemStats, "stats_superhost", "System stats", "stats_wnd_x"},
    {kCmdChangelog, "changelog_superhost", "AXO changelog", "changelog_wnd_x"},
    {kCmdPreferences, "preferences_superhost", "AXO preferences", "preferences_wnd_x"},
    {kCmdKeyboardMap, "keymap_superhost", "Keyboard map", "keymap_wnd_x"},
    {kCmdMidiLearn, "midi_learn_superhost", "MIDI learn", "midi_learn_wnd_x"},
};

int OpenWindowsNamed(const char* class_name) {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets())
    count += widget->objectName() == class_name && widget->isVisible();
  return count;
}

TEST_F(SecondaryWindowsTest, EachWindowOpensOnceClosesAndReopensWhereItWas) {
  OpenMainWindow();
  for (const WindowCase& c : kWindows) {
    for (int close_key : {Qt::Key_Escape, Qt::Key_W}) {
      SCOPED_TRACE(c.class_name);
      QPointer<SecondaryWindow> first = Open(c.command);
      ASSERT_TRUE(first);
      EXPECT_TRUE(first->isVisible());
      EXPECT_EQ(first->windowTitle(), c.caption);
      EXPECT_EQ(first->parentWidget(), window_.data());  // owned by the main window
      EXPECT_EQ(Open(c.command), first.data());          // a second command only focuses it
      EXPECT_EQ(OpenWindowsNamed(c.class_name), 1);
      first->move(140 + close_key % 7, 90);
      Press(KeyTarget(first), close_key,
            close_key == Qt::Key_W ? Qt::ControlModifier : Qt::NoModifier);
      EXPECT_EQ(window_->secondary_windows().Find(c.command), nullptr);
      EXPECT_FALSE(first->isVisible());
      DeleteLaterObjects();
      EXPECT_TRUE(first.isNull());
      EXPECT_EQ(ini_.ReadInt(c.x_key, -1), 140 + close_key % 7);
      QPointer<SecondaryWindow> again = Open(c.command);
      ASSERT_TRUE(again);
      EXPECT_EQ(again->pos(), QPoint(140 + close_key % 7, 90));
      again->close();  // the close box
      EXPECT_EQ(window_->secondary_windows().Find(c.command), nullptr);
      DeleteLaterObjects();
    }
  }
}

TEST_F(SecondaryWindowsTest, TheMainWindowsEndClosesThemAndKeepsTheirPlaces) {
  OpenMainWindow();
  QPointer<SecondaryWindow> stats = Open(kCmdSystemStats);
  QPointer<SecondaryWindow> preferences = Open(kCmdPreferences);
  stats->move(33, 44);
  preferences->resize(900, 500);
  window_->Destroy();
  DeleteLaterObjects();
  EXPECT_TRUE(stats.isNull());
  EXPECT_TRUE(preferences.isNull());
  EXPECT_EQ(ini_.ReadInt("stats_wnd_x", -1), 33);
  EXPECT_EQ(ini_.ReadInt("stats_wnd_w", -1), 282);
  EXPECT_EQ(ini_.ReadInt("preferences_wnd_w", -1), 900);
  EXPECT_EQ(ini_.ReadInt("preferences_wnd_h", -1), 500);
}

TEST_F(SecondaryWindowsTest, PlacesAndSizesComeFromTheIniWithTheirDefaults) {
  OpenMainWindow();
  SecondaryWindow* preferences = Open(kCmdPreferences);
  EXPECT_EQ(preferences->pos(), QPoint(0, 50));
  EXPECT_EQ(preferences->size(), QSize(1120, 720));
  EXPECT_EQ(Open(kCmdAbout)->size(), QSize(630, 210));
  EXPECT_EQ(Open(kCmdLicense)->size(), QSize(400, 400));
  EXPECT_EQ(Open(kCmdChangelog)->size(), QSize(620, 505));
  preferences->CloseWindow();
  DeleteLaterObjects();
  ini_.WriteInt("preferences_wnd_w", 700);
  ini_.WriteInt("preferences_wnd_h", 2147483647);  // clamped, not a window larger than any screen
  ini_.WriteInt("stats_wnd_w", 999);               // written on close, never applied
  EXPECT_EQ(Open(kCmdPreferences)->size(), QSize(700, 8192));
  EXPECT_EQ(Open(kCmdSystemStats)->size(), QSize(282, 136));
}

TEST_F(SecondaryWindowsTest, TheAboutWindowRollsTheCreditsAndShowsTheAlternativesWithCtrl) {
  IniStore ini(folder_.File("about.ini"));
  AboutWindow about(nullptr, ini, nullptr);
  auto lit_rows = [&] {
    int rows = 0;
    for (int y = 0; y < CreditsRoll::kHeight; ++y) {
      for (int x = 0; x < CreditsRoll::kWidth; ++x) {
        if (about.image().pixelColor(x, y) != Qt::black) {
          ++rows;
          break;
        }
      }
    }
    return rows;
  };
  about.DrawFrame(false);
  EXPECT_EQ(about.roll().offset(), 1);
  EXPECT_GT(lit_rows(), 0);  // "AXO" at the bottom edge
  for (int i = 0; i < 100; ++i) about.DrawFrame(false);
  const QImage plain = about.image();
  about.DrawFrame(true);
  about.DrawFrame(false);  // the same offset as the Ctrl frame, one pixel on
  EXPECT_NE(plain, about.image());
}

TEST_F(SecondaryWindowsTest, TheStatsLineComesFromTheSampledFigures) {
  // Opened at 0; a first paint 10 us later that has seen one 10 ms tick (once shown as 995 %);
  // one busy core of four over the first second, then an idle second.
  std::vector<CpuSample> samples = {
      {0, 0}, {10000, 10000000}, {1000000000, 1000000000}, {2000000000, 1000000000}};
  size_t next = 0;
  StatsWindow::Figures figures;
  figures.sample_cpu = [&] { return samples[std::min(next++, samples.size() - 1)]; };
  figures.resident_bytes = [] { return uint64_t{12} << 20; };
  figures.system_memory = [] { return SystemMemory{uint64_t{16} << 30, uint64_t{4} << 30}; };
  figures.processors = 4;
  IniStore ini(folder_.File("stats.ini"));
  StatsWindow stats(nullptr, ini, 0x00ff00, 0x000080, figures, nullptr);
  EXPECT_EQ(stats.label()->text(), "CPU: --%, RAM: 12 MB, System RAM: 12288 MB / 16384 MB");
  stats.Refresh();
  EXPECT_EQ(stats.label()->text(), "CPU: 25%, RAM: 12 MB, System RAM: 12288 MB / 16384 MB");
  stats.Refresh();
  EXPECT_EQ(stats.label()->text(), "CPU: 00%, RAM: 12 MB, System RAM: 12288 MB / 16384 MB");
  stats.Refresh();  // no time passed since the last sample: the figure stays
  EXPECT_EQ(stats.label()->text(), "CPU: 00%, RAM: 12 MB, System RAM: 12288 MB / 16384 MB");
  EXPECT_EQ(stats.label()->palette().color(QPalette::WindowText), QColor(0, 255, 0));
  EXPECT_EQ(stats.palette().color(QPalette::Window), QColor(0, 0, 128));
  // Past 4 GiB of megabytes nothing is cut to 32 bits.
  EXPECT_EQ(FormatStatsLine(100.0, uint64_t{5} << 52, 0, uint64_t{6} << 52),
            "CPU: 100%, RAM: 21474836480 MB, System RAM: 0 MB / 25769803776 MB");
}

TEST_F(SecondaryWindowsTest, TheLicenseIsUtf8OrLatin1AndReadOnly) {
  IniStore ini(folder_.File("license.ini"));
  struct Case {
    const char* bytes;
    QString shown;
  };
  const Case cases[] = {{"Copyright \xc2\xa9 AXO\n", QString::fromUtf8("Copyright \xc2\xa9 AXO\n")},
                        {"Copyright \xa9 AXO\n", QString::fromUtf8("Copyright \xc2\xa9 AXO\n")}};
  for (const Case& c : cases) {
    WriteTextFile(folder_.File("license.txt"), c.bytes);
    LicenseWindow license(nullptr, ini, folder_.File("license.txt"), nullptr);
    EXPECT_EQ(license.view()->toPlainText(), c.shown);
    Press(license.view(), Qt::Key_X);
    EXPECT_EQ(license.view()->toPlainText(), c.shown);
  }
  LicenseWindow missing(nullptr, ini, folder_.File("no-license.txt"), nullptr);
  EXPECT_TRUE(missing.view()->toPlainText().isEmpty());
}

TEST_F(SecondaryWindowsTest, TheChangelogMovesSearchesAndCopiesButNeverChanges) {
  IniStore ini(folder_.File("changelog.ini"));
  ChangelogWindow changelog(nullptr, ini, folder_.File("changelog.txt"), nullptr);
  changelog.show();
  TextPane* pane = changelog.pane();
  QPlainTextEdit* view = pane->editor();
  const QStringList original = pane->Lines();
  ASSERT_EQ(original.size(), 5);
  for (int key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Tab})
    Press(view, key);
  Press(view, Qt::Key_V, Qt::ControlModifier);
  Press(view, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(pane->Lines(), original);

  Press(view, Qt::Key_Down);
  Press(view, Qt::Key_Right);
  EXPECT_EQ(view->textCursor().blockNumber(), 1);
  EXPECT_EQ(view->textCursor().positionInBlock(), 1);
  Press(view, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(view->textCursor().blockNumber(), 4);
  Press(view, Qt::Key_Home, Qt::ControlModifier);

  // Ctrl+F, a text and Enter find the first match; F3 the next; Shift+F3 goes back.
  Press(view, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(pane->find_prompt_open());
  QTest::keyClicks(
      QApplication::focusWidget() ? QApplication::focusWidget() : changelog.focusWidget(),
      "CHANGE");
  Press(changelog.focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(pane->find_prompt_open());
  EXPECT_EQ(view->textCursor().blockNumber(), 1);
  Press(view, Qt::Key_F3);
  EXPECT_EQ(view->textCursor().blockNumber(), 2);
  Press(view, Qt::Key_G, Qt::ControlModifier);
  EXPECT_EQ(view->textCursor().blockNumber(), 4);
  Press(view, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(view->textCursor().blockNumber(), 2);
  Press(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "change");

  // Ctrl+P splits the view over the same text, Ctrl+O moves between the halves, Ctrl+P joins.
  Press(view, Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(pane->split());
  Press(view, Qt::Key_O, Qt::ControlModifier);
  EXPECT_NE(pane->editor(), view);
  EXPECT_EQ(pane->editor()->document(), view->document());
  Press(pane->editor(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_FALSE(pane->split());
  EXPECT_EQ(pane->Lines(), original);

  // Esc first clears the selection, then closes.
  EXPECT_TRUE(pane->editor()->textCursor().hasSelection());
  Press(pane->editor(), Qt::Key_Escape);
  EXPECT_FALSE(pane->editor()->textCursor().hasSelection());
  EXPECT_FALSE(changelog.closed());
  Press(pane->editor(), Qt::Key_Escape);
  EXPECT_TRUE(changelog.closed());
}

TEST_F(SecondaryWindowsTest, ThePreferencesPanesSwitchBothWaysAndOnlyTheRightOneEdits) {
  OpenMainWindow();
  PreferencesWindow* preferences = OpenPreferences();
  QTest::qWaitForWindowActive(preferences);
  TextPane* left = preferences->left_pane();
  TextPane* right = preferences->right_pane();
  EXPECT_TRUE(right->HasTextFocus());
  EXPECT_TRUE(right->shows_hint());
  EXPECT_FALSE(left->shows_hint());
  EXPECT_EQ(left->Lines().join(QChar(10)), "{\n  \"ask_exit\": false\n}");
  Press(right->editor(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_TRUE(left->HasTextFocus());
  Press(left->editor(), Qt::Key_Q);
  EXPECT_EQ(left->Lines().join(QChar(10)), "{\n  \"ask_exit\": false\n}");
  Press(left->editor(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(right->HasTextFocus());
  QTest::keyClicks(right->editor(), "xy");
  EXPECT_EQ(right->Lines().first(), "xy{");
  Press(right->editor(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(right->Lines().first(), "{");
  // The window's background shows in the gap between the panes.
  const QImage image = preferences->grab().toImage();
  EXPECT_EQ(image.pixelColor(left->geometry().right() + 1, 100), QColor(255, 255, 128));
  EXPECT_EQ(right->geometry().left() - left->geometry().right() - 1, 2);
}

TEST_F(SecondaryWindowsTest, WithoutRightFocusTheDefaultsPaneHasTheFocus) {
  MainWindowSettings settings = Settings();
  settings.secondary.preferences.right_focus = false;
  OpenMainWindow(std::move(settings));
  PreferencesWindow* preferences = OpenPreferences();
  QTest::qWaitForWindowActive(preferences);
  EXPECT_TRUE(preferences->left_pane()->HasTextFocus());
}

// Ctrl+S with the user's file in a folder that refuses or runs out of room: the file keeps every
// old byte and the status says why.
class PreferencesSaveTest : public SecondaryWindowsTest {
 protected:
  // Types `line` and Enter at the start of the text.
  void TypeLine(const QString& line) {
    right()->editor()->moveCursor(QTextCursor::Start);
    QTest::keyClicks(right()->editor(), line);
    Press(right()->editor(), Qt::Key_Return);
  }
  void Save() { Press(right()->editor(), Qt::Key_S, Qt::ControlModifier); }
  TextPane* right() { return preferences_->right_pane(); }

  void OpenEditorOn(const std::string& bytes) {
    WriteTextFile(folder_.File("preferences.txt"), bytes);
    OpenMainWindow();
    preferences_ = OpenPreferences();
  }

  PreferencesWindow* preferences_ = nullptr;
};

TEST_F(PreferencesSaveTest, AGoodTextIsSavedWithItsUntouchedLinesByteForByte) {
  // A CRLF line, a Latin-1 comment and a UTF-8 path stay as they were.
  const std::string old_bytes =
      "{\r\n  // caf\xe9\n  \"media_library_paths\": [\"/m\xc3\xbcsic\"]\n}\n";
  OpenEditorOn(old_bytes);
  TypeLine("// mine");
  Save();
  EXPECT_EQ(right()->status(), "Parsed and saved successfully");
  EXPECT_EQ(ReadTextFile(folder_.File("preferences.txt")), "// mine\n" + old_bytes);
  for (const auto& entry : fs::directory_iterator(folder_.path()))
    EXPECT_EQ(entry.path().string().find(".tmp."), std::string::npos) << entry.path();
}

TEST_F(PreferencesSaveTest, ABrokenTextIsNotSaved) {
  OpenEditorOn(kUserTemplate);
  TypeLine("[");  // an array that never ends
  Save();
  EXPECT_EQ(right()->status().toStdString().rfind("Parse error before: ", 0), 0u)
      << right()->status().toStdString();
  EXPECT_EQ(ReadTextFile(folder_.File("preferences.txt")), kUserTemplate);
}

TEST_F(PreferencesSaveTest, AReadOnlyFolderKeepsTheOldFileAndSaysSo) {
  OpenEditorOn(kUserTemplate);
  TypeLine("// mine");
  fs::permissions(folder_.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                      fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
  // Root writes anywhere; as nobody (this thread's file-system user only) the folder refuses.
  const bool root = geteuid() == 0;
  if (root) setfsuid(65534);
  // setfsuid answers the previous id and never fails loudly: ask again to learn the one in force.
  const bool refused_as_nobody =
      !root || static_cast<int>(setfsuid(static_cast<uid_t>(-1))) == 65534;
  if (refused_as_nobody) Save();
  if (root) setfsuid(0);
  fs::permissions(folder_.path(), fs::perms::owner_all);
  if (!refused_as_nobody)
    GTEST_SKIP() << "root without CAP_SETUID: no user here that a read-only folder refuses";
  EXPECT_TRUE(right()->status().startsWith("Not saved (Permission denied)"))
      << right()->status().toStdString();
  EXPECT_EQ(ReadTextFile(folder_.File("preferences.txt")), kUserTemplate);
}

TEST_F(PreferencesSaveTest, AFullDiskKeepsTheOldFileAndSaysSo) {
  OpenEditorOn(kUserTemplate);
  right()->editor()->insertPlainText("// " + QString(8000, 'x') + "\n");
  {
    // The disk is full after 4 KiB: the write stops part-way, as on a full file system.
    fixtures::FileSizeLimit full_disk(4096);
    ASSERT_TRUE(full_disk.active());
    Save();
  }
  EXPECT_TRUE(right()->status().startsWith("Not saved (File too large)"))
      << right()->status().toStdString();
  EXPECT_EQ(ReadTextFile(folder_.File("preferences.txt")), kUserTemplate);
  Save();  // room again: now it goes
  EXPECT_EQ(right()->status(), "Parsed and saved successfully");
  EXPECT_EQ(ReadTextFile(folder_.File("preferences.txt")).size(),
            std::string(kUserTemplate).size() + 8004);
}

TEST_F(SecondaryWindowsTest, CtrlF12RelaunchesOnlyWhenTheExitIsConfirmed) {
  int relaunches = 0;
  MainWindowSettings settings = Settings();
  settings.request_relaunch = [&relaunches] { ++relaunches; };
  OpenMainWindow(std::move(settings));
  engine_->any_playing = true;  // ask_exit is on: the user is asked and says No
  boxes_.save_answer = MessageBoxes::SaveChoice::kDiscard;
  PreferencesWindow* preferences = OpenPreferences();
  QTest::keyClicks(preferences->right_pane()->editor(), "q");
  Press(preferences->right_pane()->editor(), Qt::Key_F12, Qt::ControlModifier);
  ASSERT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_EQ(boxes_.boxes[0].caption, "AXO preferences");  // the unsaved "q", discarded
  EXPECT_EQ(boxes_.boxes[1].text, "Playback is active. Do you really want to Exit?");
  EXPECT_EQ(relaunches, 0);
  EXPECT_FALSE(window_->destroyed());
  boxes_.answer_yes = true;
  Press(preferences->right_pane()->editor(), Qt::Key_F12, Qt::ControlModifier);
  EXPECT_EQ(relaunches, 1);
  EXPECT_TRUE(window_->destroyed());
  EXPECT_EQ(ReadTextFile(folder_.File("preferences.txt")), kUserTemplate);  // not saved
  DeleteLaterObjects();
  EXPECT_TRUE(window_.isNull());
}

// Every way of closing the editor with an unsaved change asks first: Save keeps the window open
// when the save fails, Discard drops the change, Cancel keeps both. Without a change nobody asks.
TEST_F(PreferencesSaveTest, ClosingWithUnsavedChangesAsksToSaveDiscardOrStay) {
  using Choice = MessageBoxes::SaveChoice;
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"Esc", [this] { Press(right()->editor(), Qt::Key_Escape); }},
      {"Ctrl+W", [this] { Press(right()->editor(), Qt::Key_W, Qt::ControlModifier); }},
      {"close box", [this] { preferences_->close(); }},
      {"Ctrl+F12", [this] { Press(right()->editor(), Qt::Key_F12, Qt::ControlModifier); }},
  };
  struct Row {
    const char* typed;  // "" for no change
    Choice answer;
    bool asked;
    bool closed;
    bool saved;
  };
  const Row rows[] = {
      {"", Choice::kCancel, false, true, false},
      {"// mine", Choice::kCancel, true, false, false},
      {"// mine", Choice::kDiscard, true, true, false},
      {"// mine", Choice::kSave, true, true, true},
      {"[", Choice::kSave, true, false, false},  // does not parse: nothing saved, the window stays
  };
  for (const auto& [way, close] : ways) {
    for (const Row& row : rows) {
      const std::string name = std::string(way) + " typed '" + row.typed + "'";
      int relaunches = 0;
      MainWindowSettings settings = Settings();
      settings.request_relaunch = [&relaunches] { ++relaunches; };
      WriteTextFile(folder_.File("preferences.txt"), kUserTemplate);
      OpenMainWindow(std::move(settings));
      preferences_ = OpenPreferences();
      QPointer<PreferencesWindow> window = preferences_;
      if (*row.typed) TypeLine(row.typed);
      boxes_.boxes.clear();
      boxes_.save_answer = row.answer;
      close();
      EXPECT_EQ(boxes_.boxes.size(), row.asked ? 1u : 0u) << name;
      EXPECT_EQ(window->closed(), row.closed) << name;
      EXPECT_EQ(relaunches, row.closed && std::string(way) == "Ctrl+F12" ? 1 : 0) << name;
      const std::string file = ReadTextFile(folder_.File("preferences.txt"));
      EXPECT_EQ(file, row.saved ? std::string(row.typed) + "\n" + kUserTemplate : kUserTemplate)
          << name;
      delete window_.data();
      DeleteLaterObjects();
    }
  }
}

// The main window's end asks the editor too, before "Ask Exit".
TEST_F(PreferencesSaveTest, ExitingAsksAboutUnsavedChangesFirst) {
  OpenEditorOn(kUserTemplate);
  TypeLine("// mine");
  window_->RunCommand(kCmdExit);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, "AXO preferences");
  EXPECT_FALSE(window_->destroyed());
  boxes_.save_answer = MessageBoxes::SaveChoice::kSave;
  window_->RunCommand(kCmdExit);
  EXPECT_TRUE(window_->destroyed());
  EXPECT_EQ(ReadTextFile(folder_.File("preferences.txt")),
            std::string("// mine\n") + kUserTemplate);
}

// While the find prompt shows it takes every key: Ctrl+W, Tab and F12 neither close the window
// nor move the focus; Esc then closes the prompt alone.
TEST_F(PreferencesSaveTest, TheFindPromptTakesEveryKey) {
  OpenEditorOn(kUserTemplate);
  QTest::qWaitForWindowActive(preferences_);
  Press(right()->editor(), Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(right()->find_prompt_open());
  QWidget* prompt = QApplication::focusWidget();
  ASSERT_NE(prompt, nullptr);
  for (const auto& [key, modifiers] :
       std::vector<std::pair<int, Qt::KeyboardModifiers>>{{Qt::Key_W, Qt::ControlModifier},
                                                          {Qt::Key_Tab, Qt::NoModifier},
                                                          {Qt::Key_Tab, Qt::ControlModifier},
                                                          {Qt::Key_F12, Qt::ControlModifier},
                                                          {Qt::Key_S, Qt::ControlModifier}}) {
    Press(prompt, key, modifiers);
    EXPECT_FALSE(preferences_->closed()) << key;
    EXPECT_TRUE(right()->find_prompt_open()) << key;
    EXPECT_EQ(QApplication::focusWidget(), prompt) << key;
  }
  EXPECT_TRUE(boxes_.boxes.empty());
  Press(prompt, Qt::Key_Escape);
  EXPECT_FALSE(right()->find_prompt_open());
  EXPECT_FALSE(preferences_->closed());
}

// A failed save's message is read whole at the window's default size: it wraps, never cut.
TEST_F(PreferencesSaveTest, AFailedSaveIsShownWhole) {
  OpenEditorOn(kUserTemplate);
  preferences_->show();
  QTest::qWaitForWindowExposed(preferences_);
  ASSERT_EQ(preferences_->width(), 1120);
  const QString message = "Not saved (Read-only file system): preferences.txt is unchanged";
  right()->ShowStatus(message);
  const QStringList lines = right()->status_lines();
  EXPECT_EQ(lines.join(QChar(' ')), message);
  EXPECT_GT(lines.size(), 1);
  const QFontMetrics metrics(right()->editor()->font());
  for (const QString& line : lines) EXPECT_LE(metrics.horizontalAdvance(line), right()->width());
  // A short message stays on the line of the hint.
  right()->ShowStatus("Parsed and saved successfully");
  EXPECT_EQ(right()->status_lines(), QStringList{"Parsed and saved successfully"});
}

// "No" to "Ask Exit" on Ctrl+F12 gives the keyboard back to the editor, not to the decks. A box
// the main window owns hands the activation to the main window as it closes; so does this one.
TEST_F(SecondaryWindowsTest, DecliningTheRelaunchKeepsTheKeyboardInTheEditor) {
  class ActivatingBoxes : public RecordingMessageBoxes {
   public:
    explicit ActivatingBoxes(QPointer<MainWindow>& window) : window_(window) {}
    bool AskYesNo(const std::string& text, const std::string& caption) override {
      window_->activateWindow();
      window_->setFocus();
      return RecordingMessageBoxes::AskYesNo(text, caption);
    }

   private:
    QPointer<MainWindow>& window_;
  };
  ActivatingBoxes boxes(window_);
  auto engine = std::make_unique<testing::RecordingEngine>();
  engine->any_playing = true;
  window_ =
      new MainWindow(std::move(engine), ini_, nullptr, Settings(), {&boxes, nullptr, nullptr});
  ASSERT_TRUE(window_->Open());
  auto* preferences = static_cast<PreferencesWindow*>(Open(kCmdPreferences));
  ASSERT_TRUE(QTest::qWaitForWindowActive(preferences));
  QPlainTextEdit* editor = preferences->right_pane()->editor();
  ASSERT_EQ(QApplication::focusWidget(), editor);
  Press(editor, Qt::Key_F12, Qt::ControlModifier);
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].caption, "Ask Exit");
  QTest::qWait(20);
  EXPECT_EQ(QApplication::activeWindow(), preferences);
  EXPECT_EQ(QApplication::focusWidget(), editor);
}

}  // namespace
}  // namespace axo::ui
