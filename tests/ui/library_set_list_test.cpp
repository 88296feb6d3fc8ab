// The library window with set lists and the history on the offscreen platform: the selector,
// adding, moving and removing entries, loading from a list, the marks of what played, import
// and export, and a large library read as it is shown.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "library/play_history.h"
#include "recording_engine.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/library/library_fixtures.h"
#include "ui/library_window.h"

namespace axo::ui {
namespace {

using library::testing::Entry;

class LibrarySetListTest : public ::testing::Test {
 protected:
  LibrarySetListTest() : ini_(dir_.File("axo.ini")) {}

  LibraryWindow& Open(const std::vector<Entry>& entries) {
    EXPECT_TRUE(library::testing::WriteLibraryFile(db_, entries));
    library::MediaLibrarySettings settings;
    settings.scanner.db_path = db_;
    settings.query_limit = -1;
    window_ = std::make_unique<LibraryWindow>(
        std::make_unique<library::MediaLibrary>(settings, plugins_.Services()), engine_, ini_,
        nullptr, [](const std::string&) {}, std::function<void(const std::string&)>{},
        dir_.Folder());
    window_->SetClock([this] { return now_; });
    window_->resize(1000, 360);
    window_->show();
    return *window_;
  }

  QStringList SelectorItems() const {
    QStringList items;
    for (int i = 0; i < window_->selector()->count(); ++i)
      items << window_->selector()->itemText(i);
    return items;
  }
  QString Cell(int row, int column) const {
    return window_->list()->topLevelItem(row)->text(column);
  }
  void Select(std::initializer_list<int> rows) {
    window_->list()->clearSelection();
    for (int row : rows) window_->list()->topLevelItem(row)->setSelected(true);
    window_->list()->setCurrentItem(window_->list()->topLevelItem(*rows.begin()), 0,
                                    QItemSelectionModel::NoUpdate);
  }
  // Ticks as the window's timer would, for `seconds` of the clock.
  void Play(double seconds) {
    for (const double end = now_ + seconds; now_ < end; now_ += 0.25) window_->Tick();
  }

  fixtures::TempDir dir_;
  const std::string db_ = dir_.File("axo.db");
  IniStore ini_;
  testing::RecordingEngine engine_;
  library::testing::FakeScanPlugins plugins_;
  std::unique_ptr<LibraryWindow> window_;
  double now_ = 100;
};

const std::vector<Entry> kSongs = {{"Beta", "Zed", "x", 10, "/music/beta.flac"},
                                   {"Alpha", "Beat Makers", "y", 75.9, "/music/alpha.flac"},
                                   {"Gamma", "", "z", 20, "/music/gamma.flac"}};

TEST_F(LibrarySetListTest, AListIsMadeFilledReorderedPlayedAndLoadedFrom) {
  LibraryWindow& window = Open(kSongs);
  EXPECT_EQ(SelectorItems(), (QStringList{"Library", "History (today)"}));
  EXPECT_GT(window.list()->geometry().top(), 0) << "the selector sits above the list";

  Select({1, 2});
  window.AddSelectionToSetList();
  TrackSnapshot& deck = engine_.tracks[engine_.current_track - 1];
  deck.loaded = true;
  deck.path = "/decks/live.mp3";
  deck.artist = "DJ";
  deck.title = "Live";
  deck.length_seconds = 300;
  window.AddCurrentTrackToSetList();
  EXPECT_EQ(SelectorItems(), (QStringList{"Library", "Set list", "History (today)"}));
  EXPECT_EQ(fixtures::ReadTextFile(dir_.File("setlists/Set list.m3u8")),
            "#EXTM3U\n#EXTINF:75,Beat Makers - Alpha\n/music/alpha.flac\n"
            "#EXTINF:20,Gamma\n/music/gamma.flac\n#EXTINF:300,DJ - Live\n/decks/live.mp3\n");

  window.ShowSelectorItem(1);
  ASSERT_EQ(window.view(), LibraryView::kSetList);
  ASSERT_EQ(window.list()->topLevelItemCount(), 3);
  EXPECT_EQ(Cell(0, 2), "Alpha");
  EXPECT_EQ(Cell(0, 3), "Beat Makers");
  EXPECT_EQ(Cell(0, 5), "1:15");
  EXPECT_EQ(Cell(0, 7), "") << "a list does not know the sample rate";
  EXPECT_EQ(Cell(2, 9), "/decks/live.mp3");
  Select({2});
  window.MoveSetListEntry(-1);
  EXPECT_EQ(Cell(1, 9), "/decks/live.mp3");
  EXPECT_EQ(window.list()->currentItem(), window.list()->topLevelItem(1)) << "it moves selected";
  window.ClickHeader(2);
  EXPECT_EQ(Cell(1, 9), "/decks/live.mp3") << "a set list keeps its order";
  window.RemoveSetListEntry();
  ASSERT_EQ(window.list()->topLevelItemCount(), 2);
  EXPECT_EQ(Cell(1, 9), "/music/gamma.flac");

  Select({0});
  window.LoadSelectionIntoCurrentTrack();
  EXPECT_EQ(engine_.TakeCalls(), (std::vector<std::string>{"LoadFile(/music/alpha.flac)"}));

  // Track 1 plays Alpha out loud for 31 s: it goes to today's history and is marked in the list.
  TrackSnapshot& first = engine_.tracks[0];
  first.loaded = true;
  first.playing = true;
  first.path = "/music/alpha.flac";
  first.title = "Alpha";
  first.artist = "Beat Makers";
  first.length_seconds = 75.9;
  first.load_generation = 1;
  Play(29);
  EXPECT_EQ(Cell(0, 1), "1");
  Play(2);
  EXPECT_EQ(Cell(0, 1), "\u2713 1");
  EXPECT_EQ(Cell(1, 1), "2");
  const std::vector<library::PlaylistEntry> history =
      *library::ReadPlaylistFile(library::HistoryFileOf(dir_.File("history/"), std::time(nullptr)));
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].title, "Beat Makers - Alpha");

  window.ShowSelectorItem(2);
  EXPECT_EQ(window.view(), LibraryView::kHistory);
  ASSERT_EQ(window.list()->topLevelItemCount(), 1);
  EXPECT_EQ(Cell(0, 12).toStdString(), history[0].started) << "the time it began, as comment";

  window.ShowSelectorItem(0);
  EXPECT_EQ(window.view(), LibraryView::kLibrary);
  EXPECT_EQ(window.list()->topLevelItemCount(), 3);
  EXPECT_EQ(Cell(0, 2), "Beta");
}

TEST_F(LibrarySetListTest, AnyListIsImportedAndTheListShownExported) {
  LibraryWindow& window = Open(kSongs);
  fixtures::WriteTextFile(dir_.File("from windows.m3u"),
                          "#EXTM3U\r\n#EXTINF:61,Caf\xE9\r\nsongs\\caf\xE9.mp3\r\n");
  ASSERT_TRUE(window.ImportList(dir_.File("from windows.m3u")));
  EXPECT_EQ(SelectorItems(), (QStringList{"Library", "from windows", "History (today)"}));
  EXPECT_EQ(window.selector()->currentText(), "from windows");
  ASSERT_EQ(window.list()->topLevelItemCount(), 1);
  EXPECT_EQ(Cell(0, 2), QString::fromUtf8("Caf\xC3\xA9"));
  EXPECT_EQ(Cell(0, 9).toStdString(), dir_.File("songs/caf\xC3\xA9.mp3"));
  ASSERT_TRUE(window.ExportShownList(dir_.File("out.m3u8")));
  EXPECT_EQ(fixtures::ReadTextFile(dir_.File("out.m3u8")),
            "#EXTM3U\n#EXTINF:61,Caf\xC3\xA9\n" + dir_.File("songs/caf\xC3\xA9.mp3") + "\n");
  EXPECT_FALSE(window.CreateSetList("from windows")) << "taken";
  EXPECT_FALSE(window.CreateSetList("../out"));
  ASSERT_TRUE(window.CreateSetList("Saturday"));
  EXPECT_EQ(window.list()->topLevelItemCount(), 0);
  window.ShowSelectorItem(0);
  EXPECT_FALSE(window.ExportShownList(dir_.File("library.m3u8"))) << "only lists are exported";
}

// A library of any size shows its first rows at once and reads more as the list is scrolled.
TEST_F(LibrarySetListTest, ALargeLibraryIsReadAsItIsShown) {
  std::vector<Entry> many;
  for (int i = 0; i < 5000; ++i) many.push_back({"song " + std::to_string(i), "a", "b", 1});
  LibraryWindow& window = Open(many);
  const int first = window.list()->topLevelItemCount();
  EXPECT_GT(first, 100);
  EXPECT_LT(first, 1000);
  QScrollBar* bar = window.list()->verticalScrollBar();
  for (int page = 0; page < 40 && window.list()->topLevelItemCount() < 5000; ++page) {
    bar->setValue(bar->maximum());
    QTest::qWait(5);  // the list takes its new length
  }
  EXPECT_EQ(window.list()->topLevelItemCount(), 5000);
  EXPECT_EQ(Cell(4999, 1), "5000");
  EXPECT_EQ(Cell(4999, 2), "song 4999");
}

}  // namespace
}  // namespace axo::ui
