// The library window on the offscreen platform: columns and their stored layout, sorting, the
// search box and its keys, the menus, loading, and a scan with its progress dialog.
#include "ui/library_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <chrono>
#include <filesystem>
#include <thread>

#include "analysis/analysis_store.h"
#include "library/sqlite_connection.h"
#include "recording_engine.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/library/library_fixtures.h"
#include "ui/analysis_progress_dialog.h"
#include "ui/library_damage_notice.h"
#include "ui/local_file_url.h"
#include "ui/scan_progress_dialog.h"

namespace axo::ui {
namespace {

using library::testing::Entry;
using Calls = std::vector<std::string>;

QAction* FindAction(QMenu& menu, int command) {
  for (QAction* action : menu.actions()) {
    if (action->data().toInt() == command) return action;
    if (action->menu()) {
      if (QAction* found = FindAction(*action->menu(), command)) return found;
    }
  }
  return nullptr;
}

class LibraryWindowTest : public ::testing::Test {
 protected:
  LibraryWindowTest() : ini_(dir_.File("axo.ini")) {
    std::vector<Entry> entries = {{"beta", "Zed", "x", 10, "/music/b/beta.flac"},
                                  {"Alpha", "beat makers", "y", 75.9, "/music/a/alpha.flac"},
                                  {"gamma", "q", "Upbeat", 20, "/music/g/gamma.flac"}};
    for (int i = 0; i < 300; ++i)
      entries.push_back({"zz filler " + std::to_string(i), "n", "n", 1});
    entries.push_back({"long", "n", "n", 1, "/" + std::string(3000, 'd') + "/long.flac"});
    EXPECT_TRUE(library::testing::WriteLibraryFile(db_, entries));
    engine_.current_track = 2;
  }
  ~LibraryWindowTest() override { Close(); }

  LibraryWindow& Open(int64_t limit = -1) {
    library::MediaLibrarySettings settings;
    settings.scanner.db_path = db_;
    settings.scanner.pass.roots = {dir_.File("music")};
    settings.scanner.pass.extensions = {".flac"};
    settings.query_limit = limit;
    settings.analysis_db_path = dir_.File("analysis.db");
    window_ = std::make_unique<LibraryWindow>(
        std::make_unique<library::MediaLibrary>(settings, plugins_.Services()), engine_, ini_,
        nullptr, [this](const std::string& folder) { opened_folders_.push_back(folder); },
        load_file_);
    window_->resize(1200, 400);
    window_->show();
    window_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    return *window_;
  }
  void Close() { window_.reset(); }

  QString Cell(int row, int column) const {
    return window_->list()->topLevelItem(row)->text(column);
  }
  int Width(int column) const { return window_->list()->header()->sectionSize(column); }
  void Select(int row) {
    window_->list()->clearSelection();
    window_->list()->setCurrentItem(window_->list()->topLevelItem(row));
  }

  fixtures::TempDir dir_;
  const std::string db_ = dir_.File("axo.db");
  IniStore ini_;
  testing::RecordingEngine engine_;
  library::testing::FakeScanPlugins plugins_;
  std::vector<std::string> opened_folders_;
  std::function<void(const std::string&)> load_file_;  // empty: loads go to the engine
  std::unique_ptr<LibraryWindow> window_;
};

TEST_F(LibraryWindowTest, ColumnsCellsAndTheDefaultSet) {
  LibraryWindow& window = Open();
  QTreeWidget* list = window.list();
  ASSERT_EQ(list->columnCount(), 15);
  const char* headers[] = {"Type",           "#",         "Title",       "Artist",    "Album",
                           "Length",         "Genre",     "Sample rate", "File name", "File path",
                           "File extension", "File size", "Comment",     "BPM",       "Key"};
  for (int c = 0; c < 15; ++c) EXPECT_EQ(list->headerItem()->text(c), headers[c]);
  // Shown after Length.
  EXPECT_EQ(list->header()->logicalIndex(6), 13);
  EXPECT_EQ(list->header()->logicalIndex(7), 14);
  EXPECT_EQ(list->headerItem()->textAlignment(5) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(list->topLevelItemCount(), 304);
  EXPECT_EQ(Cell(1, 1), "2");
  EXPECT_EQ(Cell(1, 5), "1:15");
  EXPECT_EQ(Cell(1, 7), "44100 Hz");
  EXPECT_EQ(Cell(1, 11), "5.50 MB");
  const int default_set[] = {0, 50, 200, 200, 200, 50, 0, 80, 0, 0, 0, 100, 0, 50, 100};
  for (int c = 0; c < 15; ++c) EXPECT_EQ(Width(c), default_set[c]) << headers[c];
  EXPECT_FALSE(window.search_box()->isVisible());
  Close();
  Open(0);
  EXPECT_EQ(window_->list()->topLevelItemCount(), 0) << "a limit of 0 lists nothing";
}

TEST_F(LibraryWindowTest, HeaderClicksSortAscendingDescendingAscending) {
  LibraryWindow& window = Open();
  window.ClickHeader(2);
  EXPECT_EQ(Cell(0, 2), "Alpha");
  window.ClickHeader(2);
  EXPECT_EQ(Cell(0, 2), "zz filler 99");
  window.ClickHeader(2);
  EXPECT_EQ(Cell(0, 2), "Alpha");
  window.ClickHeader(1);
  EXPECT_EQ(Cell(0, 2), "Alpha") << "# sorts nothing";
  window.ClickHeader(5);
  EXPECT_EQ(Cell(303, 2), "Alpha") << "another column starts ascending";
}

TEST_F(LibraryWindowTest, SearchSortAndHide) {
  LibraryWindow& window = Open();
  window.ShowSearch();
  EXPECT_TRUE(window.search_box()->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), window.search_box());
  EXPECT_EQ(window.list()->geometry().top(), window.search_box()->height());
  QTest::keyClicks(window.search_box(), "beat");
  window.RunSearch();
  ASSERT_EQ(window.list()->topLevelItemCount(), 2);
  window.ClickHeader(2);
  window.ClickHeader(2);
  EXPECT_EQ(Cell(0, 2), "gamma");
  EXPECT_EQ(window.list()->topLevelItemCount(), 2) << "the sort keeps the search";
  window.search_box()->setText("   ");
  window.RunSearch();
  EXPECT_EQ(window.list()->topLevelItemCount(), 2) << "spaces only change nothing";
  window.search_box()->setText("nothing like it");
  window.RunSearch();
  EXPECT_EQ(window.list()->topLevelItemCount(), 0);
  window.ClickHeader(3);
  EXPECT_EQ(window.list()->topLevelItemCount(), 0) << "an unmatched search stays empty when sorted";
  window.HideSearch();
  EXPECT_FALSE(window.search_box()->isVisible());
  EXPECT_TRUE(window.search_box()->text().isEmpty());
  EXPECT_EQ(window.list()->topLevelItemCount(), 304);
  EXPECT_EQ(window.list()->geometry().top(), 0);
}

TEST_F(LibraryWindowTest, KeysOfTheListAndTheSearchBox) {
  LibraryWindow& window = Open();
  window.ShowSearch();
  QTest::keyClick(window.search_box(), Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), window.list());
  EXPECT_EQ(window.list()->currentItem(), window.list()->topLevelItem(0));
  EXPECT_TRUE(window.list()->topLevelItem(0)->isSelected());
  QTest::keyClick(window.list(), Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), window.search_box());

  window.search_box()->setText("two words");
  QTest::keyClick(window.search_box(), Qt::Key_Backspace, Qt::ControlModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.search_box()->text().isEmpty(); }, 1000));

  QScrollBar* scroll = window.list()->verticalScrollBar();
  auto wheel = [&](Qt::KeyboardModifiers modifiers) {
    QWheelEvent event(QPointF(50, 50), window.list()->viewport()->mapToGlobal(QPointF(50, 50)),
                      QPoint(), QPoint(0, -240), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.list()->viewport(), &event);
  };
  wheel(Qt::ShiftModifier);
  EXPECT_EQ(scroll->value(), 0) << "Shift+wheel is swallowed";
  wheel(Qt::NoModifier);
  EXPECT_GT(scroll->value(), 0);
}

TEST_F(LibraryWindowTest, ItemMenuLoadsAndOpensTheFolder) {
  LibraryWindow& window = Open();
  EXPECT_EQ(window.ItemMenu(), nullptr) << "nothing selected";
  engine_.tracks[1].playing = true;  // track 2, the current one
  engine_.tracks[6].playing = true;
  Select(1);
  std::unique_ptr<QMenu> menu = window.ItemMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(FindAction(*menu, kCmdLoadMediaFile)->isEnabled());
  for (int k = 1; k <= 12; ++k)
    EXPECT_EQ(FindAction(*menu, kCmdLoadToF1 + k - 1)->isEnabled(), k != 2 && k != 7) << k;
  EXPECT_EQ(FindAction(*menu, kCmdLoadMediaFile)->text(), "Lo&ad media file\t Enter");
  EXPECT_EQ(FindAction(*menu, 40118)->text(), "&Title");

  window.RunCommand(kCmdLoadToF1 + 4);
  window.RunCommand(kCmdOpenFileLocation);
  EXPECT_EQ(engine_.TakeCalls(), (Calls{"SetCurrentTrack(5)", "LoadFile(/music/a/alpha.flac)"}));
  EXPECT_EQ(opened_folders_, (std::vector<std::string>{"/music/a"}));

  // Loading reads the whole path, also with its column hidden.
  ASSERT_EQ(Width(9), 0);
  Select(303);
  window.LoadSelectionIntoCurrentTrack();
  EXPECT_EQ(engine_.TakeCalls(), (Calls{"LoadFile(/" + std::string(3000, 'd') + "/long.flac)"}));

  window.RunCommand(40118);
  EXPECT_EQ(Cell(0, 2), "Alpha");
  EXPECT_EQ(FolderToOpen("/music/back\\slash.flac"), "/music");
  EXPECT_EQ(FolderToOpen("D:\\music\\song.flac"), "");
  EXPECT_EQ(FolderToOpen("/song.flac"), "/");
  EXPECT_EQ(FolderToOpen("song.flac"), "");
}

// Paths are bytes: a name that is not UTF-8 shows a replacement character but is loaded and opened
// with the bytes stored; a backslash is part of a name.
TEST_F(LibraryWindowTest, PathsAreLoadedAndOpenedWithTheirStoredBytes) {
  const std::string odd_folder =
      "/music/odd\xff"
      "dir";
  const std::string odd_path = odd_folder +
                               "/bad\xff"
                               "name.flac";
  ASSERT_TRUE(library::testing::WriteLibraryFile(
      db_, {{"bytes", "n", "n", 1, odd_path}, {"slash", "n", "n", 1, "/music/back\\slash.flac"}}));
  LibraryWindow& window = Open();
  ASSERT_EQ(window.list()->topLevelItemCount(), 306);
  EXPECT_EQ(Cell(304, 8), QStringLiteral(u"bad\uFFFDname.flac"));
  EXPECT_EQ(Cell(305, 8), QStringLiteral("back\\slash.flac"));
  for (int row : {304, 305}) {
    Select(row);
    window.LoadSelectionIntoCurrentTrack();
    window.RunCommand(kCmdOpenFileLocation);
  }
  EXPECT_EQ(engine_.TakeCalls(),
            (Calls{"LoadFile(" + odd_path + ")", "LoadFile(/music/back\\slash.flac)"}));
  EXPECT_EQ(opened_folders_, (std::vector<std::string>{odd_folder, "/music"}));
  EXPECT_EQ(LocalFileUrl(odd_folder).toEncoded(), "file:///music/odd%FFdir");
  EXPECT_EQ(LocalFileUrl("/a b/c#d").toEncoded(), "file:///a%20b/c%23d");
}

TEST_F(LibraryWindowTest, LoadsGoThroughTheLoaderItIsGiven) {
  std::vector<std::string> loaded;
  load_file_ = [&loaded](const std::string& path) { loaded.push_back(path); };
  LibraryWindow& window = Open();
  Select(1);
  window.LoadSelectionIntoCurrentTrack();
  window.RunCommand(kCmdLoadToF1 + 2);
  EXPECT_EQ(loaded, (std::vector<std::string>{"/music/a/alpha.flac", "/music/a/alpha.flac"}));
  EXPECT_EQ(engine_.TakeCalls(), Calls{"SetCurrentTrack(3)"});
}

TEST_F(LibraryWindowTest, AControllersScrollMovesTheSelectionWithinTheList) {
  LibraryWindow& window = Open();
  QTreeWidget* list = window.list();
  const int rows = list->topLevelItemCount();
  const struct {
    int move;
    int row;
  } steps[] = {{1, 0}, {3, 3}, {-2, 1}, {-10, 0}, {rows + 5, rows - 1}, {0, rows - 1}};
  for (const auto& step : steps) {
    window.MoveSelection(step.move);
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), step.row) << step.move;
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{list->currentItem()});
  }
  // A key held on the keyboard meanwhile neither extends nor toggles what the knob selects.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifier modifier;
  } held_keys[] = {{Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_Control, Qt::ControlModifier}};
  QWindow* keyboard = window.windowHandle();
  for (const auto& held : held_keys) {
    QTest::keyPress(keyboard, held.key, held.modifier);
    window.MoveSelection(-1);
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{list->currentItem()}) << held.key;
    QTest::keyRelease(keyboard, held.key);
  }
}

TEST_F(LibraryWindowTest, HeaderMenuShowsAndHidesColumns) {
  LibraryWindow& window = Open();
  std::unique_ptr<QMenu> menu = window.HeaderMenu();
  EXPECT_FALSE(FindAction(*menu, kCmdShowHideLabel)->isEnabled());
  EXPECT_TRUE(FindAction(*menu, 40038)->isChecked());
  EXPECT_FALSE(FindAction(*menu, 40036)->isChecked());
  window.RunCommand(40038);
  EXPECT_EQ(Width(2), 0);
  EXPECT_EQ(ini_.ReadInt("library_defcol", 1), 0);
  window.RunCommand(40038);
  EXPECT_EQ(Width(2), 200);
  window.RunCommand(40036);
  EXPECT_EQ(Width(0), 50);
  window.RunCommand(kCmdDefaultColumns);
  EXPECT_EQ(Width(0), 0);
}

TEST_F(LibraryWindowTest, TheColumnLayoutIsStoredAndOnlyAPermutationIsUsed) {
  LibraryWindow& window = Open();
  window.RunCommand(40036);  // from now on the stored widths count
  window.list()->header()->moveSection(2, 0);
  window.list()->header()->resizeSection(3, 123);
  Close();
  EXPECT_EQ(ini_.ReadInt("library_column_order_00", -1), 2);
  EXPECT_EQ(ini_.ReadInt("library_column_width_03", -1), 123);
  Open();
  EXPECT_EQ(window_->list()->header()->logicalIndex(0), 2);
  EXPECT_EQ(Width(3), 123);
  Close();
  ini_.WriteInt("library_column_order_05", 2);  // 2 twice
  ini_.WriteInt("library_column_width_04", -40);
  Open();
  const int defaults[] = {0, 1, 2, 3, 4, 5, 13, 14, 6, 7, 8, 9, 10, 11, 12};
  for (int i = 0; i < 15; ++i) EXPECT_EQ(window_->list()->header()->logicalIndex(i), defaults[i]);
  EXPECT_EQ(Width(4), 0);
}

// The main window keeps this height for the library below a short grid: the rows asked for are
// all in sight under the search box, with or without the horizontal scroll bar, and above the
// note of a list the row limit cut.
TEST_F(LibraryWindowTest, HeightForRowsShowsThatManyWholeRows) {
  for (int64_t limit : {int64_t{-1}, int64_t{50}}) {
    LibraryWindow& window = Open(limit);
    window.ShowSearch();
    window.RunSearch();
    QTreeWidget* list = window.list();
    ASSERT_GT(list->topLevelItemCount(), 8);
    EXPECT_EQ(window.limit_note()->isVisible(), limit > 0);
    for (int width : {3000, 600}) {
      for (int rows : {1, 8}) {
        window.resize(width, window.HeightForRows(rows));
        list->scrollToTop();
        const QRect last = list->visualItemRect(list->topLevelItem(rows - 1));
        EXPECT_FALSE(last.isEmpty()) << limit << " " << width << " " << rows;
        EXPECT_LE(last.bottom(), list->viewport()->height() - 1)
            << limit << " " << width << " " << rows;
      }
    }
    Close();
  }
}

TEST_F(LibraryWindowTest, AnAxoIniOfThirteenColumnsKeepsItsLayoutWithBpmAndKeyAfterIt) {
  // As a version without the analysis wrote it: 13 positions and widths, Comment first.
  {
    IniStore::Batch batch(ini_);
    for (int position = 0; position < 13; ++position) {
      char key[64];
      std::snprintf(key, sizeof key, "library_column_order_%02d", position);
      ini_.WriteInt(key, position == 0 ? 12 : position - 1);
      std::snprintf(key, sizeof key, "library_column_width_%02d", position);
      ini_.WriteInt(key, 60 + position);
    }
    ini_.WriteInt("library_defcol", 0);
  }
  LibraryWindow& window = Open();
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(window.list()->header()->logicalIndex(i), i == 0 ? 12 : i < 13 ? i - 1 : i) << i;
  }
  for (int c = 0; c < 13; ++c) EXPECT_EQ(Width(c), 60 + c);
  EXPECT_EQ(Width(13), 50);
  EXPECT_EQ(Width(14), 100);
}

// What the analysis store knows shows in the BPM and Key columns, which sort by tempo and round
// the Camelot wheel.
TEST_F(LibraryWindowTest, BpmAndKeyFromTheAnalysisStore) {
  {
    analysis::AnalysisStore store;
    std::string message;
    ASSERT_EQ(store.Open(dir_.File("analysis.db"), &message),
              analysis::AnalysisStore::OpenResult::kOpened);
    const auto save = [&](const char* path, double bpm, int tonic, bool minor) {
      analysis::TrackAnalysis found;
      found.grid = BeatGrid{bpm, 0.0};
      found.key = analysis::KeyOf(tonic, minor);
      ASSERT_TRUE(store.SaveAnalysis({path, 5767168, 1}, found));
    };
    save("/music/b/beta.flac", 174.0, 2, true);   // D minor, 7A
    save("/music/a/alpha.flac", 123.7, 9, true);  // A minor, 8A
    save("/music/g/gamma.flac", 95.0, 0, false);  // C major, 8B
  }
  LibraryWindow& window = Open(6);
  EXPECT_EQ(Cell(0, 13), "174.0");
  EXPECT_EQ(Cell(0, 14), "D minor 7A");
  EXPECT_EQ(Cell(3, 13), "");
  EXPECT_EQ(window.list()->headerItem()->textAlignment(13) & Qt::AlignHorizontal_Mask,
            Qt::AlignRight);
  window.ClickHeader(13);
  window.ClickHeader(13);  // descending
  EXPECT_EQ(Cell(0, 2), "beta");
  EXPECT_EQ(Cell(2, 2), "gamma");
  window.ClickHeader(14);
  window.ClickHeader(14);  // descending: 8B, 8A, 7A
  EXPECT_EQ(Cell(0, 2), "gamma");
  EXPECT_EQ(Cell(1, 2), "Alpha");
  EXPECT_EQ(Cell(2, 2), "beta");
  QDir().mkpath(AXO_TEST_ARTEFACT_DIR);
  window.grab().save(QStringLiteral(AXO_TEST_ARTEFACT_DIR "/library_bpm_key.png"));
}

class FakeAnalysis : public AnalysisPort {
 public:
  bool StartLibraryAnalysis() override {
    progress = {5, 0, true};
    return starts++ == 0 || restartable;
  }
  AnalysisProgress LibraryAnalysisProgress() override { return progress; }
  void CancelLibraryAnalysis() override {
    ++cancels;
    progress.running = false;
  }
  AnalysisProgress progress;
  int starts = 0;
  int cancels = 0;
  bool restartable = true;
};

TEST_F(LibraryWindowTest, TheLibraryAnalysisShowsItsProgressAndCancels) {
  LibraryWindow& window = Open();
  window.StartAnalysis();
  EXPECT_EQ(window.analysis_dialog(), nullptr) << "without an analysis nothing starts";
  auto owned = std::make_unique<FakeAnalysis>();
  FakeAnalysis& analysis = *owned;
  window.SetAnalysis(std::move(owned));
  window.StartAnalysis();
  ASSERT_NE(window.analysis_dialog(), nullptr);
  AnalysisProgressDialog& dialog = *window.analysis_dialog();
  EXPECT_EQ(dialog.windowTitle(), "Analysing media library");
  EXPECT_TRUE(dialog.isModal());
  analysis.progress.done = 2;
  dialog.Poll();
  EXPECT_EQ(dialog.status_label()->text(), "2 of 5 files");
  EXPECT_EQ(dialog.progress_bar()->value(), 2);
  window.StartAnalysis();
  EXPECT_EQ(analysis.starts, 1) << "one analysis at a time";
  QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton);
  EXPECT_EQ(analysis.cancels, 1);
  EXPECT_EQ(window.analysis_dialog(), nullptr);
  // Run to its end: the dialog closes by itself.
  window.StartAnalysis();
  ASSERT_NE(window.analysis_dialog(), nullptr);
  analysis.progress = {5, 5, false};
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.analysis_dialog() == nullptr; }, 5000));
  EXPECT_EQ(analysis.cancels, 1);
  EXPECT_EQ(window.list()->topLevelItemCount(), 304) << "listed again";
}

TEST_F(LibraryWindowTest, TheSearchBoxStaysCentredAtAnySize) {
  LibraryWindow& window = Open();
  window.ShowSearch();
  for (const QSize size : {QSize(800, 300), QSize(1600, 500)}) {
    window.resize(size);
    const QRect box = window.search_box()->geometry();
    EXPECT_EQ(box.x(), (size.width() - 300) / 2) << size.width();
    EXPECT_EQ(box.width(), 300);
    EXPECT_EQ(window.list()->geometry(),
              QRect(0, box.height(), size.width(), size.height() - box.height()));
  }
}

// A list the row limit cut says so below it at once, and how many rows the query matched once
// they are counted beside the list; the count of a result that is no longer shown never shows.
TEST_F(LibraryWindowTest, ACutListSaysHowManyRowsTheQueryMatched) {
  LibraryWindow& window = Open(300);
  QLabel* note = window.limit_note();
  const auto note_becomes = [&](const QString& text) {
    return QTest::qWaitFor([&] { return note->text() == text; }, 5000);
  };
  ASSERT_EQ(window.list()->topLevelItemCount(), 300);
  EXPECT_TRUE(note_becomes(QStringLiteral(u"300 of 304 \u2014 refine the search")))
      << note->text().toStdString();
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(window.list()->geometry().bottom() + 1, note->geometry().top());
  window.ShowSearch();
  const QString counting = QStringLiteral(u"300 of \u2026 \u2014 refine the search");
  struct Search {
    const char* text;
    bool full;
    const char16_t* note;
  };
  const Search searches[] = {{"filler", true, u""},  // exactly 300: nothing was cut
                             {"n", true, u"300 of 301 \u2014 refine the search"},
                             {"beat", false, u""},
                             {"nothing like it", false, u""}};
  for (const Search& search : searches) {
    window.search_box()->setText(search.text);
    window.RunSearch();
    // No count can have come in before the event loop runs.
    EXPECT_EQ(note->text(), search.full ? counting : QString()) << search.text;
    EXPECT_TRUE(note_becomes(QString::fromUtf16(search.note))) << search.text;
    EXPECT_EQ(note->isVisible(), *search.note != u'\0') << search.text;
  }
  // The count of "n" is done and waits in the event queue while a search that matches nothing
  // takes its place.
  window.search_box()->setText("n");
  window.RunSearch();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  window.search_box()->setText("nothing like it");
  window.RunSearch();
  QTest::qWait(50);
  EXPECT_FALSE(note->isVisible()) << note->text().toStdString();
  Close();
  Open(-1);
  EXPECT_FALSE(window_->limit_note()->isVisible()) << "no limit, nothing cut";
}

// A window that opens draws its list before the count begins: the count comes once it is shown.
TEST_F(LibraryWindowTest, TheCountOfAnOpeningWindowWaitsForItsFirstPaint) {
  library::MediaLibrarySettings settings;
  settings.scanner.db_path = db_;
  LibraryWindow window(std::make_unique<library::MediaLibrary>(settings, plugins_.Services()),
                       engine_, ini_, nullptr);
  const QString counting = QStringLiteral(u"300 of \u2026 \u2014 refine the search");
  ASSERT_EQ(window.limit_note()->text(), counting);
  QTest::qWait(200);
  EXPECT_EQ(window.limit_note()->text(), counting) << "counted before anything was drawn";
  window.show();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return window.limit_note()->text() ==
               QStringLiteral(u"300 of 304 \u2014 refine the search");
      },
      5000))
      << window.limit_note()->text().toStdString();
}

// A new result starts at its first row, and the header marks the column and direction of a sort.
TEST_F(LibraryWindowTest, ANewResultStartsAtItsTopAndASortShowsItsDirection) {
  LibraryWindow& window = Open();
  QScrollBar* scroll = window.list()->verticalScrollBar();
  window.list()->scrollToItem(window.list()->topLevelItem(250));
  ASSERT_GT(scroll->value(), 0);
  window.ShowSearch();
  window.search_box()->setText("zz filler 1");
  window.RunSearch();
  ASSERT_GT(window.list()->topLevelItemCount(), 100);
  EXPECT_EQ(scroll->value(), 0);

  QHeaderView* header = window.list()->header();
  EXPECT_FALSE(header->isSortIndicatorShown()) << "the table's order";
  struct Click {
    int column;
    int shown_column;
    Qt::SortOrder order;
  };
  for (const Click& click : {Click{2, 2, Qt::AscendingOrder}, Click{2, 2, Qt::DescendingOrder},
                             Click{1, 2, Qt::DescendingOrder}, Click{3, 3, Qt::AscendingOrder}}) {
    window.list()->scrollToBottom();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(click.column) + 5, 5));
    EXPECT_TRUE(header->isSortIndicatorShown()) << click.column;
    EXPECT_EQ(header->sortIndicatorSection(), click.shown_column) << click.column;
    EXPECT_EQ(header->sortIndicatorOrder(), click.order) << click.column;
    if (click.column != 1) EXPECT_EQ(scroll->value(), 0) << click.column;
  }
  window.search_box()->setText("beat");
  window.RunSearch();
  EXPECT_FALSE(header->isSortIndicatorShown()) << "a search lists in the table's order";
}

TEST_F(LibraryWindowTest, AScanShowsItsProgressAndListsTheResult) {
  std::filesystem::create_directories(dir_.File("music"));
  for (int i = 0; i < 40; ++i)
    fixtures::WriteTextFile(dir_.File("music/" + std::to_string(i) + ".flac"), "x");
  LibraryWindow& window = Open();
  window.StartScan();
  ASSERT_NE(window.scan_dialog(), nullptr);
  EXPECT_EQ(window.scan_dialog()->windowTitle(), "Scanning media library paths");
  EXPECT_TRUE(window.scan_dialog()->isModal());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.scan_dialog() == nullptr; }, 10000));
  EXPECT_EQ(window.list()->topLevelItemCount(), 40);
  EXPECT_EQ(ini_.ReadInt("db_prog_wnd_x", -1), 50);

  plugins_.delay_ms = 20;
  window.StartScan();
  ASSERT_NE(window.scan_dialog(), nullptr);
  ScanProgressDialog& dialog = *window.scan_dialog();
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return dialog.status_box()->text() == "Reading metadata..."; }, 5000));
  EXPECT_FALSE(dialog.status_box()->isEnabled());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const std::string counts = dialog.counts_box()->text().toStdString();
        return counts.find(" read, 1 folder walked") != std::string::npos && counts[0] != '0';
      },
      5000))
      << dialog.counts_box()->text().toStdString();
  QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton);
  EXPECT_EQ(window.scan_dialog(), nullptr);
  EXPECT_EQ(window.list()->topLevelItemCount(), 0) << "a cancelled scan leaves the library empty";
}

// A damaged file stops the reading part-way, when the list is scrolled to the damaged rows: the
// window says so in place of the list, and its button scans anew, after which the list is the new
// library's.
TEST_F(LibraryWindowTest, ADamagedDatabaseIsSaidSoAndOffersAScan) {
  std::vector<Entry> entries;
  for (int i = 0; i < 3000; ++i) entries.push_back({"title " + std::to_string(i), "a", "b", 1});
  ASSERT_TRUE(library::testing::WriteLibraryFile(db_, entries));
  std::vector<uint8_t> bytes = fixtures::ReadFileBytes(db_);
  const size_t page = 4096, middle = bytes.size() / page / 2 * page;
  for (size_t i = 0; i < page; ++i) bytes[middle + i] = static_cast<uint8_t>(i * 7919 >> 3);
  ASSERT_TRUE(fixtures::WriteFileBytes(db_, bytes));
  std::filesystem::create_directories(dir_.File("music"));
  fixtures::WriteTextFile(dir_.File("music/new.flac"), "x");

  LibraryWindow& window = Open();
  QScrollBar* bar = window.list()->verticalScrollBar();
  for (int fetch = 0; fetch < 20 && !window.damage_notice()->isVisible(); ++fetch) {
    QApplication::processEvents();  // the scroll bar learns of the rows fetched
    bar->setValue(bar->maximum());
  }
  EXPECT_EQ(window.list()->topLevelItemCount(), 0);
  ASSERT_TRUE(window.damage_notice()->isVisible());
  EXPECT_TRUE(window.damage_notice()->text()->text().contains("database disk image is malformed"))
      << window.damage_notice()->text()->text().toStdString();
  window.ClickHeader(2);
  EXPECT_EQ(window.list()->topLevelItemCount(), 0) << "a sort reads the same file";
  EXPECT_TRUE(window.damage_notice()->isVisible());

  QTest::mouseClick(window.damage_notice()->rescan_button(), Qt::LeftButton);
  ASSERT_NE(window.scan_dialog(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.scan_dialog() == nullptr; }, 10000));
  EXPECT_FALSE(window.damage_notice()->isVisible());
  EXPECT_EQ(window.list()->topLevelItemCount(), 1);
}

// Another scan holds the database: nothing is replaced, and the dialog stays to say why until
// it is closed; the list still shows what the file held.
TEST_F(LibraryWindowTest, AScanThatCannotStoreItsRowsSaysWhyInTheDialog) {
  LibraryWindow& window = Open();
  library::SqliteConnection other_scan;
  ASSERT_TRUE(other_scan.Open(db_));
  ASSERT_TRUE(other_scan.Execute("BEGIN IMMEDIATE;"));
  window.StartScan();
  ASSERT_NE(window.scan_dialog(), nullptr);
  ScanProgressDialog& dialog = *window.scan_dialog();
  EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.cancel_button()->text() == "Close"; }, 5000));
  EXPECT_EQ(dialog.status_box()->text(), "Not saved");
  EXPECT_EQ(dialog.file_box()->text(), "in use by another scan");
  QTest::qWait(300);
  ASSERT_EQ(window.scan_dialog(), &dialog) << "stays until it is closed";
  QTest::mouseClick(dialog.cancel_button(), Qt::LeftButton);
  EXPECT_EQ(window.scan_dialog(), nullptr);
  EXPECT_EQ(window.list()->topLevelItemCount(), 304);
}

}  // namespace
}  // namespace axo::ui
