#include "ui/track_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <map>
#include <memory>

#include "recording_engine.h"
#include "ui/key_labels.h"
#include "ui/main_commands.h"
#include "ui/waveform_views.h"

namespace axo::ui {
namespace {

using testing::RecordingEngine;
using Calls = std::vector<std::string>;

class FakeHost : public PanelHost {
 public:
  void RunCommand(int command) override { commands.push_back(command); }
  void ShowDetails(const std::string& text, const std::string& caption) override {
    details.emplace_back(text, caption);
  }
  std::vector<int> commands;
  std::vector<std::pair<std::string, std::string>> details;
};

TrackSnapshot LoadedTrack() {
  TrackSnapshot view;
  view.loaded = true;
  view.slot_exists = true;
  view.complete = true;
  view.title = "Blue Hour";
  view.artist = "The Quiet Room";
  view.length_seconds = 245.9;
  view.position_seconds = 83.0456;
  view.volume_db = -2.0;
  view.loudness.downward_only = false;
  return view;
}

// A pointer move over `widget` with no button held, as the display sends it.
void MovePointer(QWidget& widget, QPoint point, Qt::MouseButtons held = Qt::NoButton) {
  QMouseEvent move(QEvent::MouseMove, QPointF(point), widget.mapToGlobal(QPointF(point)),
                   Qt::NoButton, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &move);
}

class TrackPanelTest : public ::testing::Test {
 protected:
  TrackPanelTest() : panel_(3, engine_, host_, nullptr, nullptr) {
    panel_.resize(300, 270);
    panel_.show();
  }

  void Show(const TrackSnapshot& view) {
    engine_.tracks[2] = view;
    panel_.Refresh();
    engine_.TakeCalls();
  }

  QPoint ButtonCentre(PanelButtonId id) const {
    return panel_.panel_geometry().buttons[id].center();
  }

  RecordingEngine engine_;
  FakeHost host_;
  TrackPanel panel_;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

TEST_F(TrackPanelTest, WaveformViewsRepaintForANewLoadButNotForAnUnchangedTick) {
  const QList<WaveformView*> views = panel_.findChildren<WaveformView*>();
  ASSERT_EQ(views.size(), 2);
  std::vector<std::unique_ptr<PaintCounter>> counters;
  for (WaveformView* view : views) counters.push_back(std::make_unique<PaintCounter>(view));
  auto paints_after = [&](const TrackSnapshot& view) {
    for (auto& counter : counters) counter->paints = 0;
    Show(view);
    QApplication::processEvents();
    std::vector<int> paints;
    for (auto& counter : counters) paints.push_back(counter->paints);
    return paints;
  };
  TrackSnapshot first = LoadedTrack();
  first.load_generation = 1;
  paints_after(first);
  EXPECT_EQ(paints_after(first), (std::vector<int>{0, 0}));  // nothing changed: no repaint
  TrackSnapshot second = first;  // another file of the same length, loaded within one tick
  second.load_generation = 2;
  EXPECT_EQ(paints_after(second), (std::vector<int>{1, 1}));
}

TEST_F(TrackPanelTest, EmptyTrackShowsOnlyItsNumber) {
  engine_.current_track = 1;
  panel_.Refresh();
  EXPECT_EQ(panel_.label_text(kL1Track), "F3");
  EXPECT_EQ(panel_.label_colour(kL1Track), QColor(128, 128, 255));
  for (PanelLabel label : {kL2Title, kL3Artist, kL4Time, kL5Status})
    EXPECT_TRUE(panel_.label_text(label).isEmpty());
  EXPECT_FALSE(panel_.label_visible(kL6Loudness));
  for (PanelButtonId id : {kPause, kRewind, kForward, kPlayButton, kStopButton})
    EXPECT_FALSE(panel_.button_enabled(id));
  EXPECT_TRUE(panel_.button_enabled(kLoad));
  engine_.current_track = 3;
  panel_.Refresh();
  EXPECT_EQ(panel_.label_colour(kL1Track), QColor(255, 0, 0));
  EXPECT_EQ(panel_.grab().toImage().pixelColor(2, 2), QColor(51, 51, 51));
}

TEST_F(TrackPanelTest, AnUntaggedTrackShowsItsFileName) {
  TrackSnapshot view = LoadedTrack();
  view.title.clear();
  view.artist.clear();
  view.path = "/music/live set/untagged.mp3";
  Show(view);
  EXPECT_EQ(panel_.label_text(kL2Title), "untagged.mp3");
  EXPECT_TRUE(panel_.label_text(kL3Artist).isEmpty());
}

TEST_F(TrackPanelTest, TextsAndStatesForStoppedPlayingPausedAndScanning) {
  struct Case {
    const char* name;
    bool playing, paused, rewind, forward;
  };
  const Case cases[] = {
      {"stopped", false, false, false, false},   {"playing", true, false, false, false},
      {"paused", true, true, false, false},      {"fast forward", true, false, false, true},
      {"fast rewind", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackSnapshot view = LoadedTrack();
    view.playing = c.playing;
    view.paused = c.paused;
    view.fast_rewind_held = c.rewind;
    view.fast_forward_held = c.forward;
    Show(view);
    EXPECT_EQ(panel_.label_text(kL2Title), "Blue Hour");
    EXPECT_EQ(panel_.label_text(kL3Artist), "The Quiet Room");
    EXPECT_EQ(panel_.label_text(kL4Time), "1:23.045 / 4:05");
    EXPECT_EQ(panel_.label_text(kL5Status), "VOL: -2.00 dB, PS: 1.00, TS: 1.00, RPT: Off, HP: Off");
    for (PanelLabel label : {kL2Title, kL3Artist, kL4Time, kL5Status, kL6Loudness})
      EXPECT_EQ(panel_.label_colour(label), QColor(210, 210, 210)) << label;
    EXPECT_EQ(panel_.button_checked(kPause), c.paused);
    EXPECT_EQ(panel_.button_checked(kPlayButton), c.playing);
    EXPECT_EQ(panel_.button_checked(kRewind), c.rewind);
    EXPECT_EQ(panel_.button_checked(kForward), c.forward);
    EXPECT_FALSE(panel_.button_checked(kStopButton));
    for (PanelButtonId id : {kPause, kRewind, kForward, kPlayButton, kStopButton})
      EXPECT_TRUE(panel_.button_enabled(id));
    EXPECT_EQ(panel_.button_enabled(kLoad), !c.playing);
  }
}

TEST_F(TrackPanelTest, LoudnessLineShowsWhileTheSlotNormalises) {
  MovePointer(panel_, QPoint(150, 100));
  TrackSnapshot view = LoadedTrack();
  view.loudness.normalize = true;
  Show(view);
  EXPECT_TRUE(panel_.label_visible(kL6Loudness));
  EXPECT_EQ(panel_.label_text(kL6Loudness), "Reference: -23 LUFS");
  // The box shows the details, which the pointer on the label brings.
  QTest::mouseDClick(&panel_, Qt::LeftButton, Qt::NoModifier,
                     panel_.panel_geometry().labels[kL6Loudness].center());
  ASSERT_EQ(host_.details.size(), 1u);
  EXPECT_EQ(host_.details[0].second, "EBU R128 details (F3)");
  EXPECT_EQ(host_.details[0].first, "Reference: -23 LUFS Normalization: Downward/upward\n");
  view.loudness.normalize = false;
  Show(view);
  EXPECT_FALSE(panel_.label_visible(kL6Loudness));
}

TEST_F(TrackPanelTest, LoudnessDetailsOnlyWhileThePointerIsOnTheLine) {
  TrackSnapshot view = LoadedTrack();
  view.loudness.normalize = true;
  view.loudness.gain_db = -3.5;
  const QRect l6 =
      panel_.panel_geometry().labels[kL6Loudness];  // 5,205 to 300,225, edges counted in
  const struct {
    QPoint pointer;
    bool details;
  } cases[] = {
      {l6.center(), true},       {QPoint(5, 205), true},
      {QPoint(150, 225), true},  {QPoint(l6.right() + 1, 215), true},
      {QPoint(150, 226), false}, {QPoint(150, 204), false},
      {QPoint(4, 215), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pointer.x() << "," << c.pointer.y());
    MovePointer(panel_, c.pointer);
    Show(view);
    EXPECT_EQ(panel_.label_text(kL6Loudness).toStdString(),
              c.details ? "Reference: -23 LUFS, Gain: -3.50 dB\n\n Normalization: Downward/upward\n"
                        : "Reference: -23 LUFS, Gain: -3.50 dB\n\n");
  }
  // A pointer that has left the panel is not on the line.
  MovePointer(panel_, l6.center());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&panel_, &leave);
  Show(view);
  EXPECT_EQ(panel_.label_text(kL6Loudness).toStdString(),
            "Reference: -23 LUFS, Gain: -3.50 dB\n\n");
}

TEST_F(TrackPanelTest, ButtonsActOnPressAndRelease) {
  Show(LoadedTrack());
  QTest::mouseClick(&panel_, Qt::LeftButton, Qt::NoModifier, ButtonCentre(kPlayButton));
  EXPECT_EQ(engine_.TakeCalls(), (Calls{"SetCurrentTrack(3)", "Play"}));
  QTest::mousePress(&panel_, Qt::LeftButton, Qt::NoModifier, ButtonCentre(kRewind));
  EXPECT_EQ(engine_.TakeCalls(), (Calls{"SetCurrentTrack(3)", "FastRewind(1)"}));
  // The release acts wherever the pointer is.
  QTest::mouseRelease(&panel_, Qt::LeftButton, Qt::NoModifier, QPoint(150, 100));
  EXPECT_EQ(engine_.TakeCalls(), Calls{"FastRewind(0)"});
  QTest::mouseClick(&panel_, Qt::LeftButton, Qt::NoModifier, ButtonCentre(kStopButton));
  QTest::mouseClick(&panel_, Qt::LeftButton, Qt::NoModifier, ButtonCentre(kPause));
  EXPECT_EQ(engine_.TakeCalls(),
            (Calls{"SetCurrentTrack(3)", "Stop", "SetCurrentTrack(3)", "TogglePause"}));
  ASSERT_TRUE(panel_.button_visible(kLoad));
  QTest::mouseClick(&panel_, Qt::LeftButton, Qt::NoModifier, ButtonCentre(kLoad));
  EXPECT_EQ(host_.commands, std::vector<int>{kCmdLoadTrack});
}

TEST_F(TrackPanelTest, DisabledButtonsTakeNoPress) {
  panel_.Refresh();  // empty track
  QTest::mouseClick(&panel_, Qt::LeftButton, Qt::NoModifier, ButtonCentre(kPlayButton));
  QTest::mouseClick(&panel_, Qt::LeftButton, Qt::NoModifier, ButtonCentre(kForward));
  EXPECT_EQ(engine_.TakeCalls(), (Calls{"SetCurrentTrack(3)", "SetCurrentTrack(3)"}));
}

TEST(TrackMenu, ItemsFollowTheTrackState) {
  struct Case {
    const char* name;
    bool loaded, playing;
    bool eject, load, transport;
  };
  const Case cases[] = {
      {"empty", false, false, false, true, false},
      {"stopped", true, false, true, true, true},
      {"playing", true, true, false, false, true},
  };
  const std::vector<int> transport = {kCmdTrackPause,      kCmdTrackPlay,        kCmdTrackStop,
                                      kCmdTrackHeadphones, kCmdTrackPlayReverse, kCmdTrackReverse};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TrackSnapshot view;
    view.loaded = c.loaded;
    view.playing = c.playing;
    QMenu menu;
    BuildTrackMenu(menu, view);
    std::map<int, QAction*> items;
    for (QAction* action : menu.actions())
      if (!action->isSeparator()) items[action->data().toInt()] = action;
    ASSERT_EQ(items.size(), 8u);
    const std::pair<int, const char*> texts[] = {
        {kCmdEjectTrack, "&Eject track"},
        {kCmdTrackLoad, "Lo&ad track...\t Ctrl+A"},
        {kCmdTrackPause, "&Pause\t Z"},
        {kCmdTrackPlay, "&Play\t V"},
        {kCmdTrackStop, "&Stop\t B"},
        {kCmdTrackHeadphones, "&Headphones\t /"},
        {kCmdTrackPlayReverse, "&Play reverse\t Ctrl+Shift+V"},
        {kCmdTrackReverse, "&Reverse playback\t Ctrl+V"},
    };
    for (const auto& [command, text] : texts)
      EXPECT_EQ(items[command]->text().toStdString(), text) << command;
    EXPECT_EQ(items[kCmdEjectTrack]->isEnabled(), c.eject);
    EXPECT_EQ(items[kCmdTrackLoad]->isEnabled(), c.load);
    for (int command : transport) EXPECT_EQ(items[command]->isEnabled(), c.transport) << command;
  }
}

// Sends a context-menu request at `point`; when a menu opens, picks the item with `command` from
// it. True when a menu opened.
bool ContextMenuPick(QWidget& panel, QPoint point, int command) {
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    opened = true;
    for (QAction* action : menu->actions())
      if (!action->isSeparator() && action->data().toInt() == command)
        menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, point, panel.mapToGlobal(point));
  QCoreApplication::sendEvent(&panel, &event);
  QCoreApplication::processEvents();
  return opened;
}

TEST_F(TrackPanelTest, ContextMenuOnlyOnTheTrackLabelAndItsCommands) {
  Show(LoadedTrack());
  const QPoint on_l1 = panel_.panel_geometry().labels[kL1Track].center();
  for (const QPoint elsewhere : {QPoint(150, 35), QPoint(150, 215), ButtonCentre(kPlayButton)}) {
    EXPECT_FALSE(ContextMenuPick(panel_, elsewhere, kCmdTrackPlay));
  }
  EXPECT_TRUE(engine_.TakeCalls().empty());

  const std::pair<int, const char*> cases[] = {
      {kCmdEjectTrack, "Eject(3)"},
      {kCmdTrackPause, "TogglePause"},
      {kCmdTrackPlay, "Play"},
      {kCmdTrackStop, "Stop"},
      {kCmdTrackHeadphones, "ToggleHeadphones"},
      {kCmdTrackPlayReverse, "PlayReverse"},
      {kCmdTrackReverse, "ToggleReverse"},
  };
  for (const auto& [command, call] : cases) {
    engine_.current_track = 1;
    EXPECT_TRUE(ContextMenuPick(panel_, on_l1, command)) << call;
    EXPECT_EQ(engine_.TakeCalls(), (Calls{"SetCurrentTrack(3)", call}));
  }
  EXPECT_TRUE(ContextMenuPick(panel_, on_l1, kCmdTrackLoad));
  EXPECT_EQ(host_.commands, std::vector<int>{kCmdLoadTrack});
}

// Each key named after a tab is the main window's key for what the item does: the key table's
// binding of that name sends the same call (or runs the same command) as choosing the item.
TEST_F(TrackPanelTest, ContextMenuKeysAreTheKeyTablesKeysForTheSameCommand) {
  Show(LoadedTrack());
  const QPoint on_l1 = panel_.panel_geometry().labels[kL1Track].center();
  QMenu menu;
  BuildTrackMenu(menu, engine_.Snapshot(3));
  int named = 0;
  for (const QAction* item : menu.actions()) {
    const qsizetype tab = item->text().indexOf('\t');
    if (tab < 0) continue;
    const std::string key = item->text().mid(tab + 1).trimmed().toStdString();
    SCOPED_TRACE(key);
    const KeyBinding* bound = nullptr;
    for (const KeyBinding& binding : KeyTable(KeyContext::kMainWindow))
      if (binding.key_down && BindingName(binding) == key) bound = &binding;
    ASSERT_NE(bound, nullptr);
    host_.commands.clear();
    engine_.current_track = 3;
    ASSERT_TRUE(ContextMenuPick(panel_, on_l1, item->data().toInt()));
    const Calls chosen = engine_.TakeCalls();
    if (bound->action == KeyAction::kCommand) {
      EXPECT_EQ(host_.commands, std::vector<int>{bound->argument});
    } else {
      ASSERT_EQ(bound->action, KeyAction::kDeck);
      engine_.Run(bound->deck->command);
      EXPECT_EQ(chosen, (Calls{"SetCurrentTrack(3)", engine_.TakeCalls().at(0)}));
    }
    ++named;
  }
  EXPECT_EQ(named, 7);  // every item but "Eject track"
}

class OverviewDragTest : public TrackPanelTest {
 protected:
  OverviewWaveformView& overview() { return *panel_.overview_view(); }
  int width() { return overview().width(); }
};

TEST_F(OverviewDragTest, DragOnAStoppedTrackCuesItPausedAtTheTarget) {
  TrackSnapshot view = LoadedTrack();
  view.length_seconds = 100.0;
  Show(view);
  ASSERT_EQ(width(), 285);
  QTest::mousePress(&overview(), Qt::LeftButton, Qt::NoModifier, QPoint(57, 20));
  EXPECT_TRUE(overview().dragging());
  EXPECT_DOUBLE_EQ(overview().drag_target(), 20.0);
  EXPECT_EQ(overview().drag_x(), 57);
  MovePointer(overview(), QPoint(400, 20), Qt::LeftButton);
  EXPECT_DOUBLE_EQ(overview().drag_target(), 100.0);  // clamped to the length
  EXPECT_EQ(overview().drag_x(), width());
  QTest::mouseRelease(&overview(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 20));
  EXPECT_EQ(engine_.TakeCalls(),
            (Calls{"SetCurrentTrack(3)", "Play", "TogglePause", "SeekTo(100.000000)"}));
  EXPECT_FALSE(overview().dragging());
  EXPECT_EQ(overview().drag_x(), -1);
}

TEST_F(OverviewDragTest, DragOnAPlayingTrackOnlySeeks) {
  TrackSnapshot view = LoadedTrack();
  view.length_seconds = 57.0;
  view.playing = true;
  Show(view);
  QTest::mouseClick(&overview(), Qt::LeftButton, Qt::NoModifier, QPoint(-5 + 5, 20));
  EXPECT_EQ(engine_.TakeCalls(), (Calls{"SetCurrentTrack(3)", "SeekTo(0.000000)"}));
  QTest::mouseClick(&overview(), Qt::LeftButton, Qt::NoModifier, QPoint(width() / 2, 20));
  const double half = (width() / 2) * 57.0 / width();
  EXPECT_EQ(engine_.TakeCalls(),
            (Calls{"SetCurrentTrack(3)", "SeekTo(" + std::to_string(half) + ")"}));
}

TEST_F(OverviewDragTest, ZeroLengthHasNoMarkerAndNoSeek) {
  TrackSnapshot view = LoadedTrack();
  view.length_seconds = 0.0;
  Show(view);
  QTest::mousePress(&overview(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
  EXPECT_TRUE(overview().dragging());
  EXPECT_EQ(overview().drag_x(), -1);
  const QImage painted = overview().grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < painted.height(); ++y)
    for (int x = 0; x < painted.width(); ++x)
      ASSERT_NE(painted.pixel(x, y), qRgb(0, 255, 0)) << "a marker at " << x;
  QTest::mouseRelease(&overview(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 20));
  EXPECT_EQ(engine_.TakeCalls(), Calls{"SetCurrentTrack(3)"});
}

// A file cut short says so once, in the panel: the message comes with the load that found it,
// stays through the ticks after, and goes with a click or the next load; a low panel shows it in
// place of the artist.
TEST_F(TrackPanelTest, AFileCutShortSaysSoUntilAClickOrTheNextLoad) {
  TrackSnapshot cut = LoadedTrack();
  cut.path = "/music/cut.flac";
  cut.length_seconds = 5.573;
  cut.load_generation = 1;
  cut.load_note = "the audio ends after 5.573 s of the 240.000 s the file states";
  Show(cut);
  const QString text = "The audio ends after 5.573 s of the 240.000 s the file states.";
  EXPECT_EQ(panel_.message(), text);
  EXPECT_EQ(panel_.message_lines().join(QChar(' ')), text);
  EXPECT_EQ(panel_.label_text(kL4Time), "1:23.045 / 0:05");
  EXPECT_TRUE(panel_.toolTip().startsWith("/music/cut.flac"));
  // The message is drawn where the status line was, in its own colour.
  const QImage painted = panel_.grab().toImage();
  const QRect where = panel_.panel_geometry().labels[kL5Status];
  bool amber = false;
  for (int y = where.top(); y <= where.bottom() && !amber; ++y)
    for (int x = where.left(); x <= where.right() && !amber; ++x)
      amber = painted.pixelColor(x, y).red() > 200 && painted.pixelColor(x, y).blue() < 120;
  EXPECT_TRUE(amber);

  Show(cut);  // the same load: still there
  EXPECT_EQ(panel_.message(), text);
  QTest::mouseClick(&panel_, Qt::LeftButton, Qt::NoModifier, QPoint(150, 10));
  EXPECT_TRUE(panel_.message().isEmpty());
  Show(cut);  // said once: not again for the same load
  EXPECT_TRUE(panel_.message().isEmpty());

  cut.load_generation = 2;  // the same cut file loaded again
  Show(cut);
  EXPECT_EQ(panel_.message(), text);
  panel_.resize(300, kCompactPanelHeight);  // no status lines: the message takes the artist's
  EXPECT_EQ(panel_.message_lines().size(), 1);
  TrackSnapshot whole = LoadedTrack();
  whole.load_generation = 3;
  Show(whole);
  EXPECT_TRUE(panel_.message().isEmpty());
}

}  // namespace
}  // namespace axo::ui
