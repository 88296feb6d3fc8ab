// The library window's set lists and history: the selector, the keys and menu items that change
// a set list, the count of what plays and the watched library's updates.
#include <QComboBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>

#include "library/column_names.h"
#include "library/column_table.h"
#include "library/playlist_rows.h"
#include "platform/program_folder.h"
#include "ui/library_damage_notice.h"
#include "ui/library_window.h"
#include "ui/scan_progress_dialog.h"

namespace axo::ui {
namespace {

using library::kListColumnCount;
using library::ListColumn;
using library::PlaylistEntry;

constexpr ListColumn kRowNumberColumn = ListColumn(1);
// A list entry knows neither; the list leaves them empty rather than showing 0.
constexpr ListColumn kUnknownInEntries[] = {library::ListColumnNamed("samplerate"),
                                            library::ListColumnNamed("file_size")};
const QColor kPlayedText(120, 160, 120);
constexpr const char* kListFilter = "Play lists (*.m3u8 *.m3u);;All files (*)";
constexpr const char* kSetListCaption = "Set list";

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void LibraryWindow::StartUpdate() {
  if (!library_->StartUpdate()) return;
  scan_dialog_ =
      new ScanProgressDialog(*library_, *this, ini_, this, [this] { scan_dialog_ = nullptr; });
  scan_dialog_->show();
}

std::vector<std::string> LibraryWindow::StartWatching() { return library_->StartWatching(); }

void LibraryWindow::FillSelector() {
  if (!selector_) return;
  const QSignalBlocker quiet(selector_);
  selector_->clear();
  selector_->addItem(QStringLiteral("Library"));
  int current = 0;
  for (const std::string& name : shelf_.names()) {
    if (view_ == LibraryView::kSetList && name == shelf_.active_name())
      current = selector_->count();
    selector_->addItem(QString::fromStdString(name));
  }
  selector_->addItem(QStringLiteral("History (today)"));
  if (view_ == LibraryView::kHistory) current = selector_->count() - 1;
  selector_->setCurrentIndex(current);
}

void LibraryWindow::ShowSelectorItem(int index) {
  const int lists = static_cast<int>(shelf_.names().size());
  library_->query().EndResult();
  if (index <= 0 || index > lists + 1 || !selector_) {
    view_ = LibraryView::kLibrary;
    shelf_.ShowNone();
    if (repeat_query_) repeat_query_();
  } else if (index <= lists) {
    if (!shelf_.Show(shelf_.names()[index - 1])) {
      boxes_.Show("The set list cannot be read.", kSetListCaption);
    } else {
      ShowShelvedList();
    }
    return;
  } else {
    view_ = LibraryView::kHistory;
    shelf_.ShowNone();
    ShowEntries(shelf_.History(std::time(nullptr)));
  }
  FillSelector();
}

void LibraryWindow::ShowEntries(const std::vector<PlaylistEntry>& entries) {
  shown_entries_ = entries;
  DropLimitNote();           // a list is shown whole
  damage_notice_->Show("");  // a set list is no reading of the library's file
  list_->setUpdatesEnabled(false);
  list_->clear();
  QList<QTreeWidgetItem*> items;
  for (size_t i = 0; i < entries.size(); ++i) {
    const library::LibraryRow row = library::RowOfEntry(entries[i]);
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < kListColumnCount; ++c) {
      if (std::ranges::find(kUnknownInEntries, ListColumn(c)) == std::end(kUnknownInEntries))
        item->setText(c, QString::fromStdString(library::CellText(row, ListColumn(c), i)));
      item->setTextAlignment(c, list_->headerItem()->textAlignment(c));
    }
    StorePath(*item, entries[i].path);
    // Played in this session: marked, and dimmed beside what is still to come.
    if (plays_.Played(entries[i].path)) {
      item->setText(kRowNumberColumn, QStringLiteral("\u2713 ") + item->text(kRowNumberColumn));
      for (int c = 0; c < kListColumnCount; ++c) item->setForeground(c, kPlayedText);
    }
    items.append(item);
  }
  list_->addTopLevelItems(items);
  list_->setUpdatesEnabled(true);
}

void LibraryWindow::ShowSetListAgain(std::optional<int> selected_row) {
  if (!shelf_.shown()) return;
  ShowEntries(shelf_.shown()->entries());
  if (!selected_row || list_->topLevelItemCount() == 0) return;
  const int row = std::clamp(*selected_row, 0, list_->topLevelItemCount() - 1);
  list_->clearSelection();
  list_->setCurrentItem(list_->topLevelItem(row));
}

int LibraryWindow::SelectedRow() const {
  QTreeWidgetItem* item = list_->currentItem();
  if (!item || !item->isSelected()) item = FirstSelectedItem();
  return item ? list_->indexOfTopLevelItem(item) : -1;
}

void LibraryWindow::AddSelectionToSetList() {
  if (!shelf_.available()) return;
  std::vector<int> rows;
  for (const QModelIndex& index : list_->selectionModel()->selectedRows())
    rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  bool written = true;
  for (const int row : rows) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    static constexpr ListColumn kArtist = library::ListColumnNamed("artist");
    static constexpr ListColumn kTitle = library::ListColumnNamed("title");
    const PlaylistEntry entry =
        view_ == LibraryView::kLibrary
            ? library::EntryOfTrack(StoredPath(*item), item->text(kArtist).toStdString(),
                                    item->text(kTitle).toStdString(),
                                    item->data(0, kLengthRole).toDouble())
            : PlaylistEntry{shown_entries_[size_t(row)].path,
                            shown_entries_[size_t(row)].title,
                            shown_entries_[size_t(row)].seconds,
                            {}};
    written = shelf_.AddToActive(entry) && written;
  }
  if (!written) boxes_.Show("The set list cannot be written.", kSetListCaption);
  FillSelector();
  if (view_ == LibraryView::kSetList) ShowSetListAgain(SelectedRow());
}

void LibraryWindow::AddCurrentTrackToSetList() {
  const TrackSnapshot track = engine_.Snapshot(engine_.CurrentTrack());
  if (!shelf_.available() || !track.loaded || track.path.empty()) return;
  const std::string title =
      track.title.empty() ? std::string(FileNameOfPath(track.path)) : track.title;
  if (!shelf_.AddToActive(
          library::EntryOfTrack(track.path, track.artist, title, track.length_seconds)))
    boxes_.Show("The set list cannot be written.", kSetListCaption);
  FillSelector();
  if (view_ == LibraryView::kSetList) ShowSetListAgain(SelectedRow());
}

void LibraryWindow::RemoveSetListEntry() {
  const int row = SelectedRow();
  if (view_ != LibraryView::kSetList || row < 0) return;
  if (!shelf_.Remove(size_t(row))) return;
  ShowSetListAgain(row);
}

void LibraryWindow::MoveSetListEntry(int delta) {
  const int row = SelectedRow();
  if (view_ != LibraryView::kSetList || row < 0) return;
  if (shelf_.Move(size_t(row), delta)) ShowSetListAgain(row + delta);
}

std::unique_ptr<QMenu> LibraryWindow::ListsMenu() {
  auto menu = std::make_unique<QMenu>(this);
  menu->addAction(QStringLiteral("&New set list..."))->setData(kCmdNewSetList);
  menu->addAction(QStringLiteral("&Import list..."))->setData(kCmdImportList);
  QAction* export_list = menu->addAction(QStringLiteral("&Export the list shown..."));
  export_list->setData(kCmdExportList);
  export_list->setEnabled(view_ != LibraryView::kLibrary);
  return menu;
}

void LibraryWindow::AddRowsToMenu(QMenu& menu) {
  if (!shelf_.available()) return;
  menu.addSeparator();
  const std::string active = shelf_.active_name().empty() ? "a new set list" : shelf_.active_name();
  menu.addAction(QString::fromStdString("Add to " + active + "\t Ins"))->setData(kCmdAddToSetList);
  if (view_ == LibraryView::kSetList)
    menu.addAction(QStringLiteral("&Remove from the set list\t Del"))
        ->setData(kCmdRemoveFromSetList);
}

void LibraryWindow::RunSetListCommand(int command) {
  if (command == kCmdAddToSetList) {
    AddSelectionToSetList();
  } else if (command == kCmdRemoveFromSetList) {
    RemoveSetListEntry();
  } else if (command == kCmdNewSetList) {
    const QString name = QInputDialog::getText(this, QStringLiteral("New set list"),
                                               QStringLiteral("Name of the set list:"));
    if (!name.isEmpty() && !CreateSetList(name.toStdString()))
      boxes_.Show("A set list of that name cannot be made.", kSetListCaption);
  } else if (command == kCmdImportList) {
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Import list"), {},
                                                      QString::fromUtf8(kListFilter));
    if (!path.isEmpty() && !ImportList(path.toStdString()))
      boxes_.Show("The list cannot be imported.", kSetListCaption);
  } else if (command == kCmdExportList && view_ != LibraryView::kLibrary) {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export list"), {},
                                                      QString::fromUtf8(kListFilter));
    if (!path.isEmpty() && !ExportShownList(path.toStdString()))
      boxes_.Show("The list cannot be written there.", kSetListCaption);
  }
}

bool LibraryWindow::CreateSetList(const std::string& name) {
  return shelf_.Create(name) && ShowShelvedList();
}

bool LibraryWindow::ImportList(const std::string& path) {
  return shelf_.Import(path) && ShowShelvedList();
}

bool LibraryWindow::ShowShelvedList() {
  view_ = LibraryView::kSetList;
  library_->query().EndResult();
  ShowEntries(shelf_.shown()->entries());
  FillSelector();
  return true;
}

bool LibraryWindow::ExportShownList(const std::string& path) {
  return view_ != LibraryView::kLibrary && shelf_.Export(shown_entries_, path);
}

void LibraryWindow::Tick() {
  // A watched update that changed the file: the list shows its query again, where it shows it.
  if (library_->Poll() && view_ == LibraryView::kLibrary && !scan_dialog_ && repeat_query_)
    repeat_query_();
  CountPlays();
}

void LibraryWindow::CountPlays() {
  std::vector<library::DeckState> decks;
  for (int k = 1; k <= 12; ++k) {
    const TrackSnapshot track = engine_.Snapshot(k);
    library::DeckState deck;
    deck.track = k;
    deck.load = track.load_generation;
    deck.path = track.loaded ? track.path : std::string();
    deck.title = library::EntryOfTrack(
                     {}, track.artist,
                     track.title.empty() ? std::string(FileNameOfPath(track.path)) : track.title, 0)
                     .title;
    deck.length_seconds = track.length_seconds;
    deck.playing = track.loaded && track.playing && !track.paused && !track.ended;
    deck.stopped = !track.loaded || !track.playing;
    deck.headphones = track.headphones;
    decks.push_back(std::move(deck));
  }
  const std::vector<library::PlayedTrack> played =
      plays_.Observe(decks, clock_ ? clock_() : SteadySeconds(), std::time(nullptr));
  if (played.empty()) return;
  if (!shelf_.RecordPlayed(played) && shelf_.available())
    boxes_.Show("The history of what was played cannot be written.", "History");
  if (view_ == LibraryView::kSetList) ShowSetListAgain(SelectedRow());
  if (view_ == LibraryView::kHistory) ShowEntries(shelf_.History(std::time(nullptr)));
}

}  // namespace axo::ui
