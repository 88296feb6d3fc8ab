#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>

#include "recording_engine.h"
#include "tests/ui/fake_learn_port.h"
#include "ui/load_progress_dialog.h"
#include "ui/main_commands.h"
#include "ui/main_menu.h"
#include "ui/recording_file.h"
#include "ui/track_panel.h"
#include "ui/waveform_views.h"
#include "ui/window_placement.h"

namespace axo::ui {
namespace {

using testing::RecordingEngine;
using Calls = std::vector<std::string>;

class FixedFileChooser : public FileChooser {
 public:
  std::string ChooseMediaFile(QWidget*, int track_number) override {
    asked_for.push_back(track_number);
    return answer;
  }
  std::string answer = "/music/song.flac";
  std::vector<int> asked_for;
};

// Offers key events to the window first, as the program's application-wide filter does.
class KeyFilter : public QObject {
 public:
  void SetWindow(MainWindow* window) { window_ = window; }
  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    return !window_.isNull() && window_->HandleKeyMessage(target, event);
  }

 private:
  QPointer<MainWindow> window_;
};

void DeleteLaterObjects() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : ini_(dir_.filePath(QStringLiteral("axo.ini")).toStdString()) {}
  ~MainWindowTest() override {
    qApp->removeEventFilter(&filter_);
    delete window_.data();
    DeleteLaterObjects();
  }

  // Creates and opens the window; `engine_` stays valid while the window lives.
  MainWindow* OpenWindow(MainWindowSettings settings = {}) {
    auto engine = std::make_unique<RecordingEngine>();
    engine_ = engine.get();
    engine_->start_result = start_result_;
    engine_->audio_notice = audio_notice_;
    MainWindowServices services;
    services.boxes = &boxes_;
    services.file_chooser = &chooser_;
    services.on_destroyed = [this] { destroyed_calls_++; };
    window_ =
        new MainWindow(std::move(engine), ini_, nullptr, std::move(settings), std::move(services));
    opened_ = window_->Open();
    filter_.SetWindow(window_);
    qApp->installEventFilter(&filter_);
    if (opened_) engine_->TakeCalls();
    return window_;
  }

  // Offers one key event to the window the way the application filter does.
  bool Key(int key, Qt::KeyboardModifiers modifiers, bool press = true, bool autorepeat = false) {
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, QString(),
                    autorepeat);
    return window_->HandleKeyMessage(window_->panels()[3], &event);
  }

  QTemporaryDir dir_;
  IniStore ini_;
  RecordingMessageBoxes boxes_;
  FixedFileChooser chooser_;
  KeyFilter filter_;
  AudioStart start_result_ = AudioStart::kStarted;
  std::string audio_notice_;
  RecordingEngine* engine_ = nullptr;
  QPointer<MainWindow> window_;
  bool opened_ = false;
  int destroyed_calls_ = 0;
};

TEST_F(MainWindowTest, EveryKeyBindingReachesTheEngine) {
  OpenWindow();
  const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier,
                              ctrl = Qt::ControlModifier;
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool press;
    Calls calls;
  };
  const Case cases[] = {
      {Qt::Key_F1, none, true, {"SetCurrentTrack(1)"}},
      {Qt::Key_F12, none, true, {"SetCurrentTrack(12)"}},
      {Qt::Key_F5, shift, true, {"Eject(5)"}},
      {Qt::Key_F12, shift, true, {"Eject(12)"}},
      {Qt::Key_Q, none, true, {"PitchDown(0)"}},
      {Qt::Key_Q, shift, true, {"PitchDown(1)"}},
      {Qt::Key_W, none, true, {"PitchUp(0)"}},
      {Qt::Key_W, shift, true, {"PitchUp(1)"}},
      {Qt::Key_E, none, true, {"TempoDown(0)"}},
      {Qt::Key_E, shift, true, {"TempoDown(1)"}},
      {Qt::Key_R, none, true, {"TempoUp(0)"}},
      {Qt::Key_R, shift, true, {"TempoUp(1)"}},
      {Qt::Key_R, ctrl, true, {"ToggleRepeat"}},
      {Qt::Key_T, none, true, {"ResetPitchTempo"}},
      {Qt::Key_D, none, true, {"StepVolume(-1)"}},
      {Qt::Key_F, none, true, {"StepVolume(1)"}},
      {Qt::Key_D, ctrl, true, {"SetVolume(-150)"}},
      {Qt::Key_F, ctrl, true, {"SetVolume(0)"}},
      {Qt::Key_S, none, true, {"Cue(1)"}},
      {Qt::Key_S, none, false, {"Cue(0)"}},
      {Qt::Key_Z, none, true, {"TogglePause"}},
      {Qt::Key_X, none, true, {"FastForward(0)", "FastRewind(1)"}},
      {Qt::Key_X, none, false, {"FastRewind(0)"}},
      {Qt::Key_C, none, true, {"FastRewind(0)", "FastForward(1)"}},
      {Qt::Key_C, none, false, {"FastForward(0)"}},
      {Qt::Key_V, none, true, {"Play"}},
      {Qt::Key_V, ctrl, true, {"ToggleReverse"}},
      {Qt::Key_V, ctrl | shift, true, {"PlayReverse"}},
      {Qt::Key_B, none, true, {"Stop"}},
      {Qt::Key_Slash, none, true, {"ToggleHeadphones"}},
      {Qt::Key_9, none, true, {"StepMasterGain(-1)"}},
      {Qt::Key_0, none, true, {"StepMasterGain(1)"}},
      {Qt::Key_L, ctrl | shift, true, {"ToggleLimiter"}},
      {Qt::Key_Backspace, none, true, {"ResetClipCount"}},
      {Qt::Key_Comma, none, true, {"StepCrossfader(-1)"}},
      {Qt::Key_Period, none, true, {"StepCrossfader(1)"}},
      {Qt::Key_Comma, ctrl, true, {"SetCrossfader(-1.000000)"}},
      {Qt::Key_Period, ctrl, true, {"SetCrossfader(1.000000)"}},
      {Qt::Key_M, ctrl, true, {"SetCrossfader(0.000000)"}},
      {Qt::Key_S, ctrl, true, {"CycleCrossfaderSide"}},
      {Qt::Key_A, ctrl, true, {"LoadFile(/music/song.flac)"}},
      {Qt::Key_1, none, true, {"HotCue(1)"}},
      {Qt::Key_8, none, true, {"HotCue(8)"}},
      {Qt::Key_8, shift, true, {"HotCueClear(8)"}},
      // Shift+1 as a US keyboard gives it, without a scan code.
      {Qt::Key_Exclam, shift, true, {"HotCueClear(1)"}},
      {Qt::Key_1, ctrl, true, {"BeatLoop(1)"}},
      {Qt::Key_3, ctrl, true, {"BeatLoop(4)"}},
      {Qt::Key_5, ctrl, true, {"BeatLoop(16)"}},
      {Qt::Key_I, none, true, {"LoopIn"}},
      {Qt::Key_O, none, true, {"LoopOut"}},
      {Qt::Key_P, none, true, {"LoopToggle"}},
      {Qt::Key_J, none, true, {"LoopHalve"}},
      {Qt::Key_K, none, true, {"LoopDouble"}},
      {Qt::Key_M, none, true, {"ToggleQuantize"}},
      {Qt::Key_L, none, true, {"Sync"}},
      {Qt::Key_L, shift, true, {"SyncTempo"}},
      {Qt::Key_E, Qt::AltModifier, true, {"TempoDown(2)"}},
      {Qt::Key_R, Qt::AltModifier, true, {"TempoUp(2)"}},
      {Qt::Key_T, ctrl, true, {"TempoReset"}},
      {Qt::Key_G, none, true, {"NudgeSlower(1)"}},
      {Qt::Key_G, none, false, {"NudgeSlower(0)"}},
      {Qt::Key_H, none, true, {"NudgeFaster(1)"}},
      {Qt::Key_H, none, false, {"NudgeFaster(0)"}},
      {Qt::Key_G, shift, true, {"NudgeOnce(-1)"}},
      {Qt::Key_H, shift, true, {"NudgeOnce(1)"}},
      {Qt::Key_A, none, true, {"Tap"}},
      {Qt::Key_U, none, true, {"ScaleBpm(2.000000)"}},
      {Qt::Key_U, shift, true, {"ScaleBpm(0.500000)"}},
      // Taken: they open windows, and the engine hears nothing.
      {Qt::Key_F1, ctrl, true, {}},
      {Qt::Key_F2, ctrl, true, {}},
      {Qt::Key_P, ctrl, true, {}},
      {Qt::Key_G, ctrl, true, {}},
      {Qt::Key_Return, none, true, {}},
      {Qt::Key_L, ctrl, true, {}},
      {Qt::Key_D, Qt::AltModifier, true, {}},
      {Qt::Key_Escape, none, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << std::hex << c.key << " modifiers "
                                      << c.modifiers.toInt() << (c.press ? " down" : " up"));
    EXPECT_TRUE(Key(c.key, c.modifiers, c.press));
    EXPECT_EQ(engine_->TakeCalls(), c.calls);
  }
}

// Shift turns a digit key into its symbol, which differs by layout; the digit row's scan code
// does not.
TEST(KeyBindings, ShiftedDigitKeysAreTheirDigits) {
  struct Case {
    int key;
    int modifiers;
    unsigned scan_code;
    int want;
  };
  const Case cases[] = {
      {Qt::Key_Exclam, kShift, 0, Qt::Key_1},            // US, no scan code (a synthetic event)
      {Qt::Key_Asterisk, kShift, 0, Qt::Key_8},          // US
      {Qt::Key_QuoteDbl, kShift, 11, Qt::Key_2},         // a German 2, by its scan code
      {Qt::Key_paragraph, kShift, 12, Qt::Key_3},        // a German 3
      {Qt::Key_ParenRight, kShift, 19, Qt::Key_0},       // the row's last key
      {Qt::Key_Exclam, kNoModifier, 0, Qt::Key_Exclam},  // without Shift a key is itself
      {Qt::Key_QuoteDbl, kShift, 48, Qt::Key_QuoteDbl},  // another key's scan code
      {Qt::Key_4, kShift, 0, Qt::Key_4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TableKey(c.key, c.modifiers, c.scan_code), c.want) << std::hex << c.key;
}

TEST(KeyBindings, CommandKeysSendTheirMenuCommands) {
  const std::pair<int, int> cases[] = {
      {Qt::Key_F1, kCmdAbout},      {Qt::Key_F2, kCmdChangelog}, {Qt::Key_F3, kCmdVersion},
      {Qt::Key_A, kCmdLoadTrack},   {Qt::Key_Q, kCmdExit},       {Qt::Key_P, kCmdPreferences},
      {Qt::Key_G, kCmdSystemStats},
  };
  for (const auto& [key, command] : cases) {
    const std::optional<KeyBinding> binding =
        FindKeyBinding(KeyContext::kMainWindow, key, kCtrl, true);
    ASSERT_TRUE(binding) << std::hex << key;
    EXPECT_EQ(binding->action, KeyAction::kCommand) << std::hex << key;
    EXPECT_EQ(binding->argument, command) << std::hex << key;
    EXPECT_FALSE(FindKeyBinding(KeyContext::kMainWindow, key, kCtrl, false))
        << "no command on release";
  }
}

TEST_F(MainWindowTest, KeysOutsideTheTableAreLeftAlone) {
  OpenWindow();
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool press;
  } cases[] = {
      {Qt::Key_F4, Qt::ControlModifier, true},  // Ctrl+F4 .. Ctrl+F12 do nothing
      {Qt::Key_F9, Qt::ControlModifier, true},
      {Qt::Key_T, Qt::ShiftModifier, true},
      {Qt::Key_V, Qt::AltModifier, true},
      {Qt::Key_X, Qt::ShiftModifier, false},  // releasing X with Shift held is not seen
      {Qt::Key_B, Qt::NoModifier, false},
      {Qt::Key_Question, Qt::ShiftModifier, true},
      {Qt::Key_Slash, Qt::KeypadModifier, true},  // the keypad's divide key is not the slash key
      {Qt::Key_Y, Qt::NoModifier, true},          // a letter no key binds
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(Key(c.key, c.modifiers, c.press)) << std::hex << c.key;
  }
  EXPECT_TRUE(engine_->TakeCalls().empty());
}

TEST_F(MainWindowTest, HeldKeysRepeatButAutoRepeatReleasesAreNotReleases) {
  OpenWindow();
  EXPECT_TRUE(Key(Qt::Key_X, Qt::NoModifier, true));
  EXPECT_TRUE(Key(Qt::Key_X, Qt::NoModifier, false, /*autorepeat=*/true));
  EXPECT_TRUE(Key(Qt::Key_X, Qt::NoModifier, true, /*autorepeat=*/true));
  EXPECT_EQ(engine_->TakeCalls(),
            (Calls{"FastForward(0)", "FastRewind(1)", "FastForward(0)", "FastRewind(1)"}));
}

TEST_F(MainWindowTest, KeysOfOtherWindowsAreNotTheMainWindows) {
  OpenWindow();
  QWidget other;
  QKeyEvent event(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier);
  EXPECT_FALSE(window_->HandleKeyMessage(&other, &event));
  EXPECT_TRUE(engine_->TakeCalls().empty());
}

TEST_F(MainWindowTest, TheApplicationFilterRoutesKeysToTheWindow) {
  OpenWindow();
  QTest::keyClick(window_->panels()[6], Qt::Key_F7);
  QTest::keyClick(window_.data(), Qt::Key_V);
  EXPECT_EQ(engine_->TakeCalls(), (Calls{"SetCurrentTrack(7)", "Play"}));
}

TEST_F(MainWindowTest, KeysAreTakenButIdleWhileTheMouseIsHeld) {
  OpenWindow();
  OverviewWaveformView* overview = window_->panels()[0]->overview_view();
  QTest::mousePress(overview, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  engine_->TakeCalls();
  if (QGuiApplication::mouseButtons() == Qt::NoButton)
    GTEST_SKIP() << "this platform does not report held buttons";
  EXPECT_TRUE(Key(Qt::Key_V, Qt::NoModifier));
  EXPECT_TRUE(engine_->TakeCalls().empty());
  QTest::mouseRelease(overview, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}

class RecordingLibrary : public LibraryControls {
 public:
  explicit RecordingLibrary(QWidget* client) : widget(client), search(&widget) {}
  QWidget* Widget() override { return &widget; }
  QWidget* SearchBox() override { return &search; }
  int HeightForRows(int rows) const override { return 40 + 20 * rows; }
  void ScrollSelectionIntoView() override { calls.push_back("ScrollSelectionIntoView"); }
  void MoveSelection(int rows) override {
    calls.push_back("MoveSelection " + std::to_string(rows));
  }
  void LoadSelectionIntoCurrentTrack() override { calls.push_back("LoadSelection"); }
  void ShowSearch() override { calls.push_back("ShowSearch"); }
  void HideSearch() override { calls.push_back("HideSearch"); }
  void RunSearch() override { calls.push_back("RunSearch"); }
  void SelectSearchText() override { calls.push_back("SelectSearchText"); }
  void StartScan() override { calls.push_back("StartScan"); }
  void StartAnalysis() override { calls.push_back("StartAnalysis"); }
  void StartUpdate() override { calls.push_back("StartUpdate"); }
  void AddSelectionToSetList() override { calls.push_back("AddSelectionToSetList"); }
  void AddCurrentTrackToSetList() override { calls.push_back("AddCurrentTrackToSetList"); }
  void RemoveSetListEntry() override { calls.push_back("RemoveSetListEntry"); }
  void MoveSetListEntry(int delta) override {
    calls.push_back("MoveSetListEntry(" + std::to_string(delta) + ")");
  }

  QWidget widget;
  QLineEdit search;
  Calls calls;
};

TEST_F(MainWindowTest, LibrarySitsBelowTheGridAndTakesItsKeys) {
  OpenWindow();
  RecordingLibrary library(window_->client());
  window_->SetLibrary(&library);
  EXPECT_EQ(library.widget.geometry(),
            ComputeMainLayout(window_->client()->size(), false, library.HeightForRows(8)).library);
  EXPECT_TRUE(Key(Qt::Key_Space, Qt::NoModifier));
  EXPECT_EQ(library.widget.geometry().top(), 194);
  library.calls.clear();

  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* call;
  } cases[] = {
      {Qt::Key_Return, Qt::NoModifier, "LoadSelection"},
      {Qt::Key_Enter, Qt::KeypadModifier, "LoadSelection"},
      {Qt::Key_L, Qt::ControlModifier, "ShowSearch"},
      {Qt::Key_D, Qt::AltModifier, "ShowSearch"},
      {Qt::Key_Escape, Qt::NoModifier, "HideSearch"},
      {Qt::Key_Return, Qt::ControlModifier, "AddSelectionToSetList"},
      {Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier, "AddCurrentTrackToSetList"},
      {Qt::Key_X, Qt::AltModifier, "RemoveSetListEntry"},
      {Qt::Key_I, Qt::AltModifier, "MoveSetListEntry(-1)"},
      {Qt::Key_K, Qt::AltModifier, "MoveSetListEntry(1)"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(Key(c.key, c.modifiers)) << c.call;
    EXPECT_EQ(library.calls, Calls{c.call});
    library.calls.clear();
  }
  window_->SetLibrary(nullptr);
}

TEST_F(MainWindowTest, TheRefreshTakesWhatMidiControllersDidToTheLibrary) {
  OpenWindow();
  RecordingLibrary library(window_->client());
  window_->SetLibrary(&library);
  testing::FakeLearnPort midi;
  engine_->learn_port = &midi;
  library.calls.clear();
  midi.library.Scroll(3);
  midi.library.Scroll(-1);
  midi.library.Load();
  window_->RefreshTick();
  EXPECT_EQ(library.calls, (Calls{"MoveSelection 2", "LoadSelection"}));
  library.calls.clear();
  window_->RefreshTick();
  EXPECT_EQ(library.calls, Calls{});
  engine_->learn_port = nullptr;
  window_->SetLibrary(nullptr);
}

TEST_F(MainWindowTest, InTheSearchBoxOnlyItsOwnKeysAreTaken) {
  OpenWindow();
  RecordingLibrary library(window_->client());
  window_->SetLibrary(&library);
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.data()));
  library.search.setFocus();
  ASSERT_EQ(QApplication::focusWidget(), &library.search);
  library.calls.clear();
  auto key = [&](int k, Qt::KeyboardModifiers modifiers, bool press = true) {
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, k, modifiers);
    return window_->HandleKeyMessage(&library.search, &event);
  };
  EXPECT_TRUE(key(Qt::Key_Escape, Qt::NoModifier));
  EXPECT_TRUE(key(Qt::Key_Return, Qt::NoModifier));
  EXPECT_TRUE(key(Qt::Key_L, Qt::ControlModifier));
  EXPECT_TRUE(key(Qt::Key_D, Qt::AltModifier));
  EXPECT_EQ(library.calls,
            (Calls{"HideSearch", "RunSearch", "SelectSearchText", "SelectSearchText"}));
  // Everything else is typing: transport letters, track keys, releases.
  EXPECT_FALSE(key(Qt::Key_V, Qt::NoModifier));
  EXPECT_FALSE(key(Qt::Key_F1, Qt::NoModifier));
  EXPECT_FALSE(key(Qt::Key_Space, Qt::NoModifier));
  EXPECT_FALSE(key(Qt::Key_S, Qt::NoModifier, false));
  EXPECT_TRUE(engine_->TakeCalls().empty());
  QTest::keyClicks(&library.search, "vbz");
  EXPECT_EQ(library.search.text(), "vbz");
  EXPECT_TRUE(engine_->TakeCalls().empty());
  window_->SetLibrary(nullptr);
}

TEST_F(MainWindowTest, MenuHasEveryItemWithItsCommandNumber) {
  OpenWindow();
  const QList<QAction*> menus = window_->menuBar()->actions();
  ASSERT_EQ(menus.size(), 3);
  const std::vector<std::pair<QString, std::vector<std::pair<int, QString>>>> expected = {
      {"&FILE",
       {{kCmdLoadTrack, "Lo&ad track...\t Ctrl+A"},
        {kCmdRecordMix, "&Record mix\t Ctrl+Shift+R"},
        {0, ""},
        {kCmdExit, "E&xit\t Ctrl+Q"}}},
      {"&OPTIONS",
       {{kCmdSystemStats, "System s&tats...\t Ctrl+G"},
        {kCmdScanLibrary, "&Scan media library paths..."},
        {kCmdUpdateLibrary, "&Update media library"},
        {kCmdAnalyseLibrary, "&Analyse media library..."},
        {kCmdMidiLearn, "&MIDI learn..."},
        {kCmdReopenAudio, "Reopen audio &output"},
        {0, ""},
        {kCmdPreferences, "&Preferences...\t Ctrl+P"}}},
      {"&HELP",
       {{kCmdTextFileLabel, "Text file:"},
        {kCmdDocumentation, "&Documentation"},
        {0, ""},
        {kCmdAbout, "About &AXO...\t Ctrl+F1"},
        {kCmdChangelog, "&Changelog...\t Ctrl+F2"},
        {kCmdVersion, "&Version...\t Ctrl+F3"},
        {kCmdKeyboardMap, "&Keyboard map\t Ctrl+K"},
        {0, ""},
        {kCmdOnlineLabel, "Online:"},
        {kCmdWebsite, "Official &website"},
        {0, ""},
        {kCmdLicense, "&License..."}}},
  };
  for (size_t m = 0; m < expected.size(); ++m) {
    EXPECT_EQ(menus[m]->text(), expected[m].first);
    const QList<QAction*> items = menus[m]->menu()->actions();
    ASSERT_EQ(static_cast<size_t>(items.size()), expected[m].second.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
      const auto& [command, text] = expected[m].second[i];
      if (command == 0) {
        EXPECT_TRUE(items[i]->isSeparator()) << m << ":" << i;
        continue;
      }
      EXPECT_EQ(items[i]->data().toInt(), command);
      EXPECT_EQ(items[i]->text(), text);
    }
  }
  EXPECT_FALSE(FindMenuCommand(*window_->menuBar(), kCmdTextFileLabel)->isEnabled());
  EXPECT_FALSE(FindMenuCommand(*window_->menuBar(), kCmdOnlineLabel)->isEnabled());
}

TEST_F(MainWindowTest, TheScanCommandAsksFirstAndNeedsALibrary) {
  OpenWindow();
  QAction* scan = FindMenuCommand(*window_->menuBar(), kCmdScanLibrary);
  EXPECT_FALSE(scan->isEnabled());
  RecordingLibrary library(window_->client());
  window_->SetLibrary(&library);
  EXPECT_TRUE(scan->isEnabled());
  library.calls.clear();
  window_->RunCommand(kCmdScanLibrary);
  EXPECT_TRUE(library.calls.empty()) << "No was answered";
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].text, "Are you sure you want to scan media library paths?");
  EXPECT_EQ(boxes_.boxes[0].caption, "Scan media library paths");
  boxes_.answer_yes = true;
  window_->RunCommand(kCmdScanLibrary);
  EXPECT_EQ(library.calls, Calls{"StartScan"});
  // The update replaces nothing: it is not asked about.
  library.calls.clear();
  EXPECT_TRUE(FindMenuCommand(*window_->menuBar(), kCmdUpdateLibrary)->isEnabled());
  window_->RunCommand(kCmdUpdateLibrary);
  EXPECT_EQ(library.calls, Calls{"StartUpdate"});
  window_->SetLibrary(nullptr);
}

TEST_F(MainWindowTest, TheAnalyseCommandNeedsALibraryAndAsksNothing) {
  OpenWindow();
  QAction* analyse = FindMenuCommand(*window_->menuBar(), kCmdAnalyseLibrary);
  EXPECT_FALSE(analyse->isEnabled());
  RecordingLibrary library(window_->client());
  window_->SetLibrary(&library);
  EXPECT_TRUE(analyse->isEnabled());
  library.calls.clear();
  window_->RunCommand(kCmdAnalyseLibrary);
  EXPECT_EQ(library.calls, Calls{"StartAnalysis"});
  EXPECT_TRUE(boxes_.boxes.empty());
  window_->SetLibrary(nullptr);
}

TEST_F(MainWindowTest, LoadTrackAsksOnlyWhenTheEngineCanLoad) {
  OpenWindow();
  engine_->current_track = 4;
  QAction* load = FindMenuCommand(*window_->menuBar(), kCmdLoadTrack);
  load->trigger();
  EXPECT_EQ(chooser_.asked_for, std::vector<int>{4});
  EXPECT_EQ(engine_->TakeCalls(), Calls{"LoadFile(/music/song.flac)"});

  chooser_.answer.clear();  // cancelled
  load->trigger();
  EXPECT_TRUE(engine_->TakeCalls().empty());

  engine_->can_load = false;
  window_->RefreshTick();
  EXPECT_FALSE(load->isEnabled());
  window_->RunCommand(kCmdLoadTrack);
  EXPECT_EQ(chooser_.asked_for.size(), 2u);
  engine_->can_load = true;
  window_->RefreshTick();
  EXPECT_TRUE(load->isEnabled());
}

// In the deck's panel, not in a box that would take the keyboard from every deck: the message
// stays through other decks' keys and goes with the next key on this deck. The file opens off the
// windows' thread, so its failure is told at the next tick, on the deck it was loading into.
TEST_F(MainWindowTest, AFileThatDoesNotOpenIsNamedWithTheReasonInItsPanel) {
  OpenWindow();
  engine_->current_track = 4;
  TrackPanel* panel = window_->panels()[3];
  window_->RunCommand(kCmdLoadTrack);
  window_->RefreshTick();
  EXPECT_TRUE(panel->message().isEmpty());  // loading: nothing to say

  engine_->load_failure = "no plug-in can open this file";
  window_->RunCommand(kCmdLoadTrack);
  EXPECT_TRUE(boxes_.boxes.empty());
  EXPECT_TRUE(panel->message().isEmpty()) << "not before the file has been tried";
  engine_->current_track = 2;  // the deck it was for says it, whatever is current now
  window_->RefreshTick();
  engine_->current_track = 4;
  EXPECT_EQ(panel->message(), "Cannot load song.flac: no plug-in can open this file.");
  EXPECT_EQ(
      panel->toolTip(),
      "AXO cannot load this file:\n\n/music/song.flac\n\nReason: no plug-in can open this file.");
  EXPECT_EQ(panel->message_lines().join(QChar(' ')), panel->message());
  for (TrackPanel* other : window_->panels())
    if (other != panel) EXPECT_TRUE(other->message().isEmpty());
  window_->RefreshTick();
  EXPECT_FALSE(panel->message().isEmpty());  // nothing loaded meanwhile: it stays

  engine_->current_track = 2;
  EXPECT_TRUE(Key(Qt::Key_V, Qt::NoModifier));
  EXPECT_FALSE(panel->message().isEmpty());  // F2's key
  engine_->current_track = 4;
  EXPECT_TRUE(Key(Qt::Key_S, Qt::NoModifier, false));  // a release answers nothing
  EXPECT_FALSE(panel->message().isEmpty());
  EXPECT_TRUE(Key(Qt::Key_Z, Qt::NoModifier));
  EXPECT_TRUE(panel->message().isEmpty());
  EXPECT_TRUE(panel->toolTip().isEmpty());
}

// A box the window shows (a question, a notice) keeps its own keys but passes on the deck keys,
// as the loading window does, so a set goes on while it is open.
TEST_F(MainWindowTest, AnOpenBoxPassesTheDeckKeysOn) {
  OpenWindow();
  QMessageBox box(QMessageBox::NoIcon, "Ask Exit", "Really?", QMessageBox::Yes | QMessageBox::No,
                  window_);
  box.open();
  QWidget* button = box.button(QMessageBox::No);
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool press;
    bool passed;
    Calls calls;
  } cases[] = {
      {Qt::Key_B, Qt::NoModifier, true, true, {"Stop"}},
      {Qt::Key_F3, Qt::NoModifier, true, true, {"SetCurrentTrack(3)"}},
      {Qt::Key_F3, Qt::ShiftModifier, true, true, {"Eject(3)"}},
      {Qt::Key_S, Qt::NoModifier, true, true, {"Cue(1)"}},
      {Qt::Key_S, Qt::NoModifier, false, true, {"Cue(0)"}},
      {Qt::Key_Return, Qt::NoModifier, true, false, {}},
      {Qt::Key_Escape, Qt::NoModifier, true, false, {}},
      {Qt::Key_Space, Qt::NoModifier, true, false, {}},
      {Qt::Key_N, Qt::NoModifier, true, false, {}},
      {Qt::Key_A, Qt::ControlModifier, true, false, {}},
  };
  for (const auto& c : cases) {
    QKeyEvent event(c.press ? QEvent::KeyPress : QEvent::KeyRelease, c.key, c.modifiers);
    EXPECT_EQ(window_->HandleKeyMessage(button, &event), c.passed) << c.key;
    EXPECT_EQ(engine_->TakeCalls(), c.calls) << c.key;
  }
  EXPECT_FALSE(window_->CompactView());
  box.done(QMessageBox::No);
  // A window of its own that is no box of this one keeps every key.
  QWidget stranger;
  QKeyEvent play(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier);
  EXPECT_FALSE(window_->HandleKeyMessage(&stranger, &play));
}

// The brightest pixel of each item's row: on the dark menus that is the item's text.
std::vector<std::pair<bool, int>> ItemBrightness(QMenu& menu) {
  menu.popup(QPoint(0, 0));
  QApplication::processEvents();
  const QImage image = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
  std::vector<std::pair<bool, int>> items;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    const QRect rect = menu.actionGeometry(action) & image.rect();
    int brightest = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        brightest = std::max(brightest, qGray(image.pixel(x, y)));
    items.emplace_back(action->isEnabled(), brightest);
  }
  menu.hide();
  return items;
}

TEST_F(MainWindowTest, DisabledMenuItemsAreDimmerThanEnabledOnes) {
  OpenWindow();
  std::vector<QMenu*> menus;
  for (QAction* top : window_->menuBar()->actions()) menus.push_back(top->menu());
  // The track menu as a panel opens it, for an empty track: only loading is enabled.
  QMenu track_menu(window_->panels()[0]);
  track_menu.setTitle(QStringLiteral("track"));
  track_menu.setAttribute(Qt::WA_WindowPropagation);
  BuildTrackMenu(track_menu, TrackSnapshot{});
  menus.push_back(&track_menu);
  for (QMenu* menu : menus) {
    int dimmest_enabled = 255, brightest_disabled = 0;
    for (const auto& [enabled, brightness] : ItemBrightness(*menu)) {
      if (enabled)
        dimmest_enabled = std::min(dimmest_enabled, brightness);
      else
        brightest_disabled = std::max(brightest_disabled, brightness);
    }
    EXPECT_LT(brightest_disabled, dimmest_enabled) << menu->title().toStdString();
  }
}

TEST_F(MainWindowTest, RecordMixStartsAndStopsAndTheMenuBarShowsTheTime) {
  MainWindowSettings settings;
  settings.recordings_folder = dir_.filePath(QStringLiteral("data/recordings/")).toStdString();
  OpenWindow(settings);
  const QLabel* indicator = window_->recording_indicator();
  EXPECT_FALSE(indicator->isVisible());

  EXPECT_TRUE(Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier));
  const Calls started = engine_->TakeCalls();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_TRUE(
      std::regex_match(started[0], std::regex("StartRecording\\(" + settings.recordings_folder +
                                              R"(AXO \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.flac\))")))
      << started[0];
  EXPECT_TRUE(
      std::filesystem::is_directory(settings.recordings_folder));  // made for the first recording
  EXPECT_TRUE(indicator->isVisible());
  EXPECT_EQ(indicator->text(), "REC 0:00");

  engine_->recording.seconds = 75.9;
  window_->RefreshTick();
  EXPECT_EQ(indicator->text(), "REC 1:15");
  engine_->recording.overruns = 3;
  window_->RefreshTick();
  EXPECT_EQ(indicator->text(), "REC 1:15  (3 overruns)");

  window_->RunCommand(kCmdRecordMix);  // the File menu's item: the same toggle
  EXPECT_EQ(engine_->TakeCalls(), Calls{"StopRecording"});
  EXPECT_FALSE(indicator->isVisible());
  EXPECT_TRUE(boxes_.boxes.empty());

  engine_->recording_failure = "the audio output is not running";
  window_->RunCommand(kCmdRecordMix);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0],
            (RecordingMessageBoxes::Box{
                "AXO cannot record the mix:\n\nthe audio output is not running.", "Record mix"}));
  EXPECT_FALSE(indicator->isVisible());
}

// The disk fills while recording: the recording ends at the first failed write, and the menu bar
// says why (not a box in the middle of a set) until the next recording starts.
TEST_F(MainWindowTest, ARecordingThatCannotBeWrittenStopsAndTheMenuBarSaysWhy) {
  MainWindowSettings settings;
  settings.recordings_folder = dir_.filePath(QStringLiteral("recordings/")).toStdString();
  OpenWindow(settings);
  const QLabel* indicator = window_->recording_indicator();
  window_->RunCommand(kCmdRecordMix);
  engine_->TakeCalls();
  engine_->recording.seconds = 14.2;
  engine_->recording.error = "cannot write the recording: No space left on device";
  window_->RefreshTick();
  EXPECT_EQ(engine_->TakeCalls(), Calls{"StopRecording"});
  EXPECT_TRUE(indicator->isVisible());
  EXPECT_EQ(indicator->text(), "REC stopped: cannot write the recording: No space left on device");
  window_->RefreshTick();
  EXPECT_EQ(indicator->text(), "REC stopped: cannot write the recording: No space left on device");
  EXPECT_TRUE(boxes_.boxes.empty());

  window_->RunCommand(kCmdRecordMix);
  EXPECT_EQ(indicator->text(), "REC 0:00");
}

TEST(RecordingFile, NamedByTheStartTimeAndNeverOverAnEarlierOne) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString() + "/";
  std::tm start{};
  start.tm_year = 2026 - 1900;
  start.tm_mon = 11;
  start.tm_mday = 24;
  start.tm_hour = 21;
  start.tm_min = 5;
  start.tm_sec = 33;
  const std::string first = RecordingPath(folder, start);
  EXPECT_EQ(first, folder + "AXO 2026-12-24 21-05-33.flac");
  std::ofstream(first).put('x');
  const std::string second = RecordingPath(folder, start);
  EXPECT_EQ(second, folder + "AXO 2026-12-24 21-05-33 2.flac");
  std::ofstream(second).put('x');
  EXPECT_EQ(RecordingPath(folder, start), folder + "AXO 2026-12-24 21-05-33 3.flac");
}

TEST_F(MainWindowTest, OfficialWebsiteIsEnabledOnlyWithAnAddress) {
  OpenWindow();  // no address configured: nothing to open
  EXPECT_FALSE(FindMenuCommand(*window_->menuBar(), kCmdWebsite)->isEnabled());
  delete window_.data();

  MainWindowSettings settings;
  settings.website_url = "https://example.net/axo/";
  OpenWindow(settings);
  EXPECT_TRUE(FindMenuCommand(*window_->menuBar(), kCmdWebsite)->isEnabled());
}

TEST_F(MainWindowTest, PreferencesOpenInTheEditorOnlyWithoutTheBuiltInWindow) {
  int opened = 0;
  MainWindowSettings settings;
  settings.open_preferences_in_editor = [&opened] { ++opened; };
  OpenWindow(settings);  // the built-in window is asked for: Ctrl+P opens it, not the editor
  EXPECT_TRUE(FindMenuCommand(*window_->menuBar(), kCmdPreferences)->isEnabled());
  EXPECT_TRUE(Key(Qt::Key_P, Qt::ControlModifier));
  EXPECT_EQ(opened, 0);
  EXPECT_NE(window_->secondary_windows().Find(kCmdPreferences), nullptr);
  delete window_.data();

  settings.curses_preferences = false;
  OpenWindow(settings);
  EXPECT_TRUE(FindMenuCommand(*window_->menuBar(), kCmdPreferences)->isEnabled());
  EXPECT_TRUE(Key(Qt::Key_P, Qt::ControlModifier));
  EXPECT_TRUE(Key(Qt::Key_P, Qt::ControlModifier));
  EXPECT_EQ(opened, 2);  // every use starts the editor
}

TEST_F(MainWindowTest, VersionBoxNamesTheBuild) {
  OpenWindow();
  EXPECT_TRUE(Key(Qt::Key_F3, Qt::ControlModifier));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, "Version details");
  const std::string& text = boxes_.boxes[0].text;
  EXPECT_EQ(text.rfind("AXO version: 1.05 (x64)\n\nBuild timestamp: ", 0), 0u) << text;
  const size_t commit = text.find("\nGit commit: ");
  ASSERT_NE(commit, std::string::npos);
  EXPECT_EQ(text.size() - commit - 13, 40u);
}

TEST_F(MainWindowTest, NoAudioSystemClosesTheWindow) {
  start_result_ = AudioStart::kNoAudioSystem;
  OpenWindow();
  EXPECT_FALSE(opened_);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0], (RecordingMessageBoxes::Box{
                                 "AXO cannot find a valid audio system.\nPress OK to close AXO.",
                                 "Audio system error"}));
  EXPECT_EQ(destroyed_calls_, 1);
  DeleteLaterObjects();
  EXPECT_TRUE(window_.isNull());
}

// Without a sound card the window stays: the box names the settings, the device the output tried
// and its reason; files load, the menu bar says there is no output, and OPTIONS > Reopen audio
// output tries again.
TEST_F(MainWindowTest, DeviceErrorNamesTheDeviceAndTheReasonAndTheOutputCanBeReopened) {
  start_result_ = AudioStart::kDeviceFailed;
  audio_notice_ = "The audio output \"default\" (ALSA) did not open: Device unavailable.";
  MainWindowSettings settings;
  settings.audio_device_bit_depth = 3;
  settings.audio_device_samplerate = 48000.7;
  OpenWindow(settings);
  EXPECT_TRUE(opened_);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0].caption, "Audio device error");
  EXPECT_EQ(boxes_.boxes[0].text,
            "AXO cannot open the audio device with the following settings:\n\nAudio bit depth: "
            "32-bit FP\n"
            "Audio sample rate: 48000\nAudio output channels: 2\n\n"
            "Make sure that the related settings are correct in AXO preferences.\n\n"
            "The audio output \"default\" (ALSA) did not open: Device unavailable.\n\n"
            "Files still load; nothing is heard until the output opens. OPTIONS > Reopen audio "
            "output tries again.");
  EXPECT_FALSE(window_->destroyed());
  EXPECT_TRUE(window_->output_indicator()->isVisible());
  EXPECT_EQ(window_->output_indicator()->text(), "No audio output");
  QAction* reopen = FindMenuCommand(*window_->menuBar(), kCmdReopenAudio);
  ASSERT_TRUE(reopen->isEnabled());
  window_->RefreshTick();
  EXPECT_TRUE(FindMenuCommand(*window_->menuBar(), kCmdLoadTrack)->isEnabled());

  boxes_.boxes.clear();
  engine_->reopen_result = AudioStart::kDeviceFailed;
  engine_->audio_notice = "The audio output \"default\" (ALSA) did not open: Device unavailable.";
  reopen->trigger();
  ASSERT_EQ(boxes_.boxes.size(), 1u) << "the same box, once more";
  EXPECT_NE(boxes_.boxes[0].text.find("Device unavailable."), std::string::npos);
  engine_->reopen_result = AudioStart::kStarted;
  reopen->trigger();
  EXPECT_EQ(engine_->TakeCalls(), (Calls{"ReopenAudio", "ReopenAudio"}));
  EXPECT_FALSE(window_->output_indicator()->isVisible());
  EXPECT_FALSE(reopen->isEnabled());
  EXPECT_EQ(boxes_.boxes.size(), 1u);
}

// A JACK server that dies: the menu bar says the output was lost and why, the decks stay as they
// are (no command reaches the engine), and the output can be reopened.
TEST_F(MainWindowTest, ALostOutputIsSaidInTheMenuBarAndCanBeReopened) {
  OpenWindow();
  QAction* reopen = FindMenuCommand(*window_->menuBar(), kCmdReopenAudio);
  EXPECT_FALSE(reopen->isEnabled()) << "the output plays";
  EXPECT_FALSE(window_->output_indicator()->isVisible());
  engine_->output_loss = "the JACK server stopped";
  window_->RefreshTick();
  EXPECT_EQ(window_->output_indicator()->text(), "Audio output lost: the JACK server stopped");
  EXPECT_TRUE(window_->output_indicator()->isVisible());
  EXPECT_TRUE(reopen->isEnabled());
  EXPECT_TRUE(boxes_.boxes.empty()) << "no box in the middle of a set";
  EXPECT_EQ(engine_->TakeCalls(), Calls{});
  reopen->trigger();
  EXPECT_EQ(engine_->TakeCalls(), Calls{"ReopenAudio"});
  EXPECT_FALSE(window_->output_indicator()->isVisible());
}

TEST_F(MainWindowTest, TheOutputsNoticeIsShownOnceAndSoundGoesOn) {
  audio_notice_ = "The headphone output is off: no output device is named \"USB\".";
  OpenWindow();
  EXPECT_TRUE(opened_);
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0], (RecordingMessageBoxes::Box{audio_notice_, "Headphone output"}));
  boxes_.boxes.clear();
  audio_notice_.clear();
  OpenWindow();  // an output that had nothing to say
  EXPECT_EQ(boxes_.boxes.size(), 0u);
}

TEST_F(MainWindowTest, BitDepthNamesInTheDeviceError) {
  const std::pair<int, const char*> cases[] = {
      {0, "16-bit"}, {1, "24-bit"}, {2, "32-bit"}, {7, "Unknown"}};
  start_result_ = AudioStart::kDeviceFailed;
  for (const auto& [depth, name] : cases) {
    boxes_.boxes.clear();
    MainWindowSettings settings;
    settings.audio_device_bit_depth = depth;
    OpenWindow(settings);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find(std::string("Audio bit depth: ") + name + "\n"),
              std::string::npos);
    delete window_.data();
  }
}

TEST_F(MainWindowTest, ExitAsksOnlyWhilePlayingAndWhenAsked) {
  MainWindowSettings settings;
  settings.ask_exit = true;
  OpenWindow(settings);
  engine_->any_playing = true;
  boxes_.answer_yes = false;
  EXPECT_TRUE(Key(Qt::Key_Q, Qt::ControlModifier));
  ASSERT_EQ(boxes_.boxes.size(), 1u);
  EXPECT_EQ(boxes_.boxes[0], (RecordingMessageBoxes::Box{
                                 "Playback is active. Do you really want to Exit?", "Ask Exit"}));
  EXPECT_FALSE(window_->destroyed());

  // The title-bar close goes through the same question.
  window_->close();
  EXPECT_EQ(boxes_.boxes.size(), 2u);
  EXPECT_FALSE(window_->destroyed());

  boxes_.answer_yes = true;
  window_->close();
  EXPECT_TRUE(window_->destroyed());
  EXPECT_EQ(engine_->TakeCalls(), Calls{"StopAudio"});
}

TEST_F(MainWindowTest, ExitWithoutQuestionWhenNothingPlaysOrAskExitIsOff) {
  MainWindowSettings settings;
  settings.ask_exit = true;
  OpenWindow(settings);
  EXPECT_TRUE(window_->ConfirmExitWhilePlaying());
  delete window_.data();
  settings.ask_exit = false;
  OpenWindow(settings);
  engine_->any_playing = true;
  EXPECT_TRUE(window_->ConfirmExitWhilePlaying());
  EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(MainWindowTest, CtrlQThroughTheFilterEndsTheWindowSafely) {
  OpenWindow();
  QTest::keyClick(window_.data(), Qt::Key_Q, Qt::ControlModifier);
  ASSERT_FALSE(window_.isNull());
  EXPECT_TRUE(window_->destroyed());
  EXPECT_EQ(destroyed_calls_, 1);
  EXPECT_EQ(engine_->TakeCalls(), Calls{"StopAudio"});
  // Keys that arrive before the deletion are not the window's any more.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier);
  EXPECT_FALSE(window_->HandleKeyMessage(window_.data(), &again));
  EXPECT_TRUE(window_->panels().empty());
  DeleteLaterObjects();
  EXPECT_TRUE(window_.isNull());
}

TEST_F(MainWindowTest, PlacementIsRestoredAndSaved) {
  ini_.WriteInt("main_wnd_x", 120);
  ini_.WriteInt("main_wnd_y", 80);
  ini_.WriteInt("main_wnd_w", 1100);
  ini_.WriteInt("main_wnd_h", 700);
  OpenWindow();
  EXPECT_EQ(window_->pos(), QPoint(120, 80));
  EXPECT_EQ(window_->size(), QSize(1100, 700));
  window_->resize(1000, 650);  // at least the minimum width
  window_->move(30, 40);
  window_->Destroy();
  EXPECT_EQ(ini_.ReadInt("main_wnd_maximized", -1), 0);
  EXPECT_EQ(ini_.ReadInt("main_wnd_x", 0), 30);
  EXPECT_EQ(ini_.ReadInt("main_wnd_y", 0), 40);
  EXPECT_EQ(ini_.ReadInt("main_wnd_w", 0), 1000);
  EXPECT_EQ(ini_.ReadInt("main_wnd_h", 0), 650);
}

// An edited or damaged axo.ini may hold any integer: the window and the loading dialog keep
// their places within what Qt can add a size to, the window is no larger than a display, and the
// main window saves the clamped values.
TEST_F(MainWindowTest, PlacementFromExtremeIniValuesIsClamped) {
  constexpr int kMax = QWIDGETSIZE_MAX;
  ini_.WriteInt("main_wnd_x", std::numeric_limits<int>::max());
  ini_.WriteInt("main_wnd_y", std::numeric_limits<int>::min());
  ini_.WriteInt("main_wnd_w", std::numeric_limits<int>::max());
  ini_.WriteInt("main_wnd_h", std::numeric_limits<int>::min());
  ini_.WriteInt("load_wnd_x", std::numeric_limits<int>::min());
  ini_.WriteInt("load_wnd_y", std::numeric_limits<int>::max());
  OpenWindow();
  EXPECT_EQ(window_->pos(), QPoint(kMax, -kMax));
  engine_->pending_load = true;
  window_->RefreshTick();
  QPointer<LoadProgressDialog> dialog = window_->load_dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->pos(), QPoint(-kMax, kMax));
  engine_->pending_load = false;
  dialog->Poll();
  window_->Destroy();
  EXPECT_EQ(ini_.ReadInt("main_wnd_x", 0), kMax);
  EXPECT_EQ(ini_.ReadInt("main_wnd_y", 0), -kMax);
  EXPECT_EQ(ini_.ReadInt("main_wnd_w", 0), kMaxWindowExtent);
  EXPECT_GE(ini_.ReadInt("main_wnd_h", -1), 0);
  EXPECT_LE(ini_.ReadInt("main_wnd_h", -1), kMaxWindowExtent);
}

TEST_F(MainWindowTest, PlacementDefaultsWithoutAnIni) {
  OpenWindow();
  EXPECT_EQ(window_->pos(), QPoint(50, 50));
  EXPECT_EQ(window_->size(), QSize(1024, 900));
  EXPECT_FALSE(window_->isMaximized());
  window_->Destroy();
  const std::pair<const char*, int> saved[] = {{"main_wnd_maximized", 0},
                                               {"main_wnd_x", 50},
                                               {"main_wnd_y", 50},
                                               {"main_wnd_w", 1024},
                                               {"main_wnd_h", 900}};
  for (const auto& [key, value] : saved) EXPECT_EQ(ini_.ReadInt(key, -1), value) << key;
}

TEST_F(MainWindowTest, MaximisedWindowWritesOnlyTheFlag) {
  ini_.WriteInt("main_wnd_x", 60);
  ini_.WriteInt("main_wnd_maximized", 1);
  OpenWindow();
  EXPECT_TRUE(window_->isMaximized());
  window_->Destroy();
  EXPECT_EQ(ini_.ReadInt("main_wnd_maximized", 0), 1);
  EXPECT_EQ(ini_.ReadInt("main_wnd_x", 0), 60);
  EXPECT_EQ(ini_.ReadInt("main_wnd_w", -1), -1);
}

TEST_F(MainWindowTest, PanelsFollowTheLayoutRuleAndTheCompactView) {
  ini_.WriteInt("main_wnd_w", 1026);
  OpenWindow();
  const QSize client = window_->client()->size();
  const MainLayout expected = ComputeMainLayout(client, false, 0);
  for (int k = 0; k < kTrackCount; ++k)
    EXPECT_EQ(window_->panels()[k]->geometry(), expected.panels[k]);
  EXPECT_EQ(client.width(), 1026);
  EXPECT_EQ(window_->panels()[1]->geometry().left(), 258);
  EXPECT_EQ(window_->windowTitle(), "AXO");
  // The window's own background shows between the panels and below the grid.
  const QImage painted = window_->client()->grab().toImage();
  EXPECT_EQ(painted.pixelColor(1, 100), QColor(0x22, 0x22, 0x22));
  EXPECT_EQ(painted.pixelColor(client.width() - 1, client.height() - 1), QColor(0x22, 0x22, 0x22));
  EXPECT_TRUE(Key(Qt::Key_Space, Qt::NoModifier));
  EXPECT_TRUE(window_->CompactView());
  EXPECT_EQ(window_->panels()[4]->geometry(), QRect(2, 66, 254, 62));
  EXPECT_FALSE(window_->panels()[4]->overview_view()->isVisible());
  EXPECT_TRUE(Key(Qt::Key_Space, Qt::NoModifier));
  EXPECT_EQ(window_->panels()[4]->geometry(), QRect(2, 274, 254, 270));
  EXPECT_TRUE(window_->panels()[4]->overview_view()->isVisible());
}

TEST_F(MainWindowTest, LoadingDialogFollowsThePendingLoad) {
  ini_.WriteInt("load_wnd_x", 210);
  ini_.WriteInt("load_wnd_y", 220);
  OpenWindow();
  window_->RefreshTick();
  EXPECT_EQ(window_->load_dialog(), nullptr);

  engine_->pending_load = true;
  engine_->progress = 40;
  window_->RefreshTick();
  QPointer<LoadProgressDialog> dialog = window_->load_dialog();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->isModal());
  EXPECT_EQ(dialog->windowTitle(), "Loading media file");
  EXPECT_EQ(dialog->pos(), QPoint(210, 220));
  // 7,7 147 x 14 and 158,7 50 x 14 dialog units.
  EXPECT_EQ(dialog->progress_bar()->geometry(), QRect(11, 11, 221, 23));
  EXPECT_EQ(dialog->cancel_button()->geometry(), QRect(237, 11, 75, 23));
  EXPECT_EQ(dialog->cancel_button()->text(), "Cancel");
  EXPECT_TRUE(dialog->cancel_button()->isDefault());
  dialog->Poll();
  EXPECT_EQ(dialog->progress_bar()->value(), 40);
  window_->RefreshTick();
  EXPECT_EQ(window_->load_dialog(), dialog.data());  // one at a time

  dialog->move(300, 310);
  engine_->pending_load = false;
  dialog->Poll();
  EXPECT_EQ(window_->load_dialog(), nullptr);
  EXPECT_TRUE(engine_->TakeCalls().empty());
  DeleteLaterObjects();
  EXPECT_TRUE(dialog.isNull());
  EXPECT_EQ(ini_.ReadInt("load_wnd_x", 0), 300);
  EXPECT_EQ(ini_.ReadInt("load_wnd_y", 0), 310);
}

TEST_F(MainWindowTest, TheTimerRefreshesThePanelsAndWatchesForLoads) {
  OpenWindow();
  engine_->tracks[5].loaded = true;
  engine_->tracks[5].title = "Tick";
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return window_->panels()[5]->label_text(kL2Title) == "Tick"; }, 2000));
  engine_->pending_load = true;
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_->load_dialog() != nullptr; }, 2000));
  engine_->pending_load = false;
  EXPECT_TRUE(QTest::qWaitFor([&] { return window_->load_dialog() == nullptr; }, 2000));
}

TEST_F(MainWindowTest, CancellingTheLoadingDialogCancelsTheLoad) {
  OpenWindow();
  engine_->pending_load = true;
  window_->RefreshTick();
  QPointer<LoadProgressDialog> dialog = window_->load_dialog();
  ASSERT_TRUE(dialog);
  QTest::mouseClick(dialog->cancel_button(), Qt::LeftButton);
  EXPECT_EQ(engine_->TakeCalls(), Calls{"CancelLoad"});
  EXPECT_EQ(window_->load_dialog(), nullptr);
  DeleteLaterObjects();
  EXPECT_TRUE(dialog.isNull());

  // Esc does the same; a load that has just ended is not cancelled.
  window_->RefreshTick();
  dialog = window_->load_dialog();
  ASSERT_TRUE(dialog);
  engine_->pending_load = false;
  QTest::keyClick(dialog.data(), Qt::Key_Escape);
  EXPECT_TRUE(engine_->TakeCalls().empty());
  EXPECT_EQ(window_->load_dialog(), nullptr);
}

TEST_F(MainWindowTest, TheKeyboardStaysAliveWhileAFileLoads) {
  OpenWindow();
  engine_->pending_load = true;
  window_->RefreshTick();
  QPointer<LoadProgressDialog> dialog = window_->load_dialog();
  ASSERT_TRUE(dialog);
  engine_->TakeCalls();
  const int asked_before = static_cast<int>(chooser_.asked_for.size());
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    Calls calls;
  };
  const Case cases[] = {
      {Qt::Key_F2, Qt::NoModifier, {"SetCurrentTrack(2)"}},
      {Qt::Key_B, Qt::NoModifier, {"Stop"}},
      {Qt::Key_Z, Qt::NoModifier, {"TogglePause"}},
      {Qt::Key_D, Qt::NoModifier, {"StepVolume(-1)"}},
      {Qt::Key_F3, Qt::ShiftModifier, {"Eject(3)"}},
      {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, {"PlayReverse"}},
      {Qt::Key_A, Qt::ControlModifier, {}},  // a second load: taken, nothing happens
      {Qt::Key_Return, Qt::NoModifier, {}},  // nor does it press the Cancel button
  };
  // Wherever the focus is: on the loading window's button, the window itself or the main window.
  for (QWidget* receiver :
       {static_cast<QWidget*>(dialog->cancel_button()), static_cast<QWidget*>(dialog.data()),
        static_cast<QWidget*>(window_->panels()[0])}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << receiver->metaObject()->className() << " key " << c.key);
      QTest::keyClick(receiver, static_cast<Qt::Key>(c.key), c.modifiers);
      EXPECT_EQ(engine_->TakeCalls(), c.calls);
    }
    QTest::keyPress(receiver, Qt::Key_S);
    QTest::keyRelease(receiver, Qt::Key_S);
    EXPECT_EQ(engine_->TakeCalls(), (Calls{"Cue(1)", "Cue(0)"}));
    const bool compact = window_->CompactView();
    QTest::keyClick(receiver, Qt::Key_Space);
    EXPECT_NE(window_->CompactView(), compact);
  }
  EXPECT_EQ(static_cast<int>(chooser_.asked_for.size()), asked_before);
  EXPECT_EQ(window_->load_dialog(), dialog.data());  // still loading

  QTest::keyClick(dialog.data(), Qt::Key_Escape);  // the loading window's own cancel
  EXPECT_EQ(engine_->TakeCalls(), Calls{"CancelLoad"});
  EXPECT_EQ(window_->load_dialog(), nullptr);
}

TEST_F(MainWindowTest, AtItsSmallestTheCompactViewShowsEveryPanelWhole) {
  OpenWindow();
  window_->resize(120, 80);  // far below: the window keeps its minimum
  EXPECT_GE(window_->client()->width(), 4 * (kPanelBuildWidth + 2) + 2);
  window_->resize(window_->minimumSize());
  window_->ToggleCompactView();
  const QRect client = window_->client()->rect();
  for (TrackPanel* panel : window_->panels()) {
    SCOPED_TRACE(panel->track_number());
    EXPECT_TRUE(client.contains(panel->geometry())) << "cut off";
    for (PanelLabel label : {kL1Track, kL2Title, kL3Artist, kL4Time})
      EXPECT_LE(panel->panel_geometry().labels[label].top() + 14, panel->height())
          << "label " << label;
    EXPECT_LE(panel->panel_geometry().labels[kL4Time].right(), panel->width());
  }
  EXPECT_GT(client.height(),
            window_->panels().back()->geometry().bottom() + 20);  // a strip of the library
  // The normal view, at the same width, has room for the five transport buttons of every panel.
  window_->ToggleCompactView();
  for (TrackPanel* panel : window_->panels()) {
    for (PanelButtonId id : {kPause, kRewind, kForward, kPlayButton, kStopButton})
      EXPECT_LT(panel->panel_geometry().buttons[id].right(), panel->width())
          << panel->track_number() << " button " << id;
  }
}

}  // namespace
}  // namespace axo::ui
