// The library window below the track panels: the list of the library's rows with its thirteen
// columns, the search box above it, the header and item menus, and the scan with its progress
// dialog; with a data folder also a selector of the set lists and today's history, which the
// same list shows. User-interface thread.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "library/column_table.h"
#include "library/media_library.h"
#include "library/set_list_shelf.h"
#include "platform/ini_store.h"
#include "ui/analysis_port.h"
#include "ui/engine_port.h"
#include "ui/library_controls.h"
#include "ui/window_message_boxes.h"

class QLabel;
class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace axo::ui {

class AnalysisProgressDialog;
class LibraryDamageNotice;
class ScanProgressDialog;

enum LibraryCommand : int {
  kCmdShowHideLabel = 40054,
  kCmdDefaultColumns = 40053,
  kCmdLoadMediaFile = 40074,
  kCmdLoadToF1 = 40087,  // ... kCmdLoadToF1 + 11 for F12
  kCmdOpenFileLocation = 40115,
  // Beyond the numbers above.
  kCmdAddToSetList = 40210,
  kCmdRemoveFromSetList = 40211,
  kCmdNewSetList = 40212,
  kCmdImportList = 40213,
  kCmdExportList = 40214,
};

// Where a library row's item keeps its length in seconds, for the set lists.
inline constexpr int kLengthRole = Qt::UserRole + 1;

// What the list shows.
enum class LibraryView { kLibrary, kSetList, kHistory };

class LibraryWindow : public QWidget, public LibraryControls, public library::LibraryList {
 public:
  // `open_folder` shows a folder in the desktop's file manager; empty: through QDesktopServices.
  // `load_file` loads a path into the current track (the main window's, which reports a file that
  // does not open); empty: straight to the engine. `data_folder` (ending in "/") holds the set
  // lists and the history; empty: neither, and no selector.
  LibraryWindow(std::unique_ptr<library::MediaLibrary> library, EnginePort& engine, IniStore& ini,
                QWidget* parent, std::function<void(const std::string& folder)> open_folder = {},
                std::function<void(const std::string& path)> load_file = {},
                const std::string& data_folder = {});
  // Saves the column layout, closes the query side and stops the scanner.
  ~LibraryWindow() override;

  // LibraryControls
  QWidget* Widget() override { return this; }
  QWidget* SearchBox() override;
  int HeightForRows(int rows) const override;
  void ScrollSelectionIntoView() override;
  void MoveSelection(int rows) override;
  void LoadSelectionIntoCurrentTrack() override;
  void ShowSearch() override;
  void HideSearch() override;
  void RunSearch() override;
  void SelectSearchText() override;
  void StartScan() override;
  void StartAnalysis() override;
  // The analysis of the library's files; none: "Analyse media library" does nothing.
  void SetAnalysis(std::unique_ptr<AnalysisPort> analysis) { analysis_ = std::move(analysis); }
  void StartUpdate() override;
  void AddSelectionToSetList() override;
  void AddCurrentTrackToSetList() override;
  void RemoveSetListEntry() override;
  void MoveSetListEntry(int delta) override;

  // Watches the library's folders when the preferences ask for it; the roots that cannot be.
  std::vector<std::string> StartWatching();
  // Shows the selector's item: 0 the library, then the set lists, last today's history.
  void ShowSelectorItem(int index);
  LibraryView view() const { return view_; }
  library::SetListShelf& shelf() { return shelf_; }
  // The menu of the button beside the selector: new, import, export.
  std::unique_ptr<QMenu> ListsMenu();
  bool CreateSetList(const std::string& name);
  bool ImportList(const std::string& path);
  bool ExportShownList(const std::string& path);
  // What the timer does every 250 ms: ends a watched update and counts what plays.
  void Tick();
  // The steady clock the count of what plays reads, in seconds; tests set their own.
  void SetClock(std::function<double()> steady_seconds) { clock_ = std::move(steady_seconds); }

  // LibraryList
  void FillList(library::LibraryQuery& query) override;
  void EmptyList() override;

  // The menus as they would open now: the header's, or the items' (null when nothing is
  // selected). Their actions carry the command numbers as data.
  std::unique_ptr<QMenu> HeaderMenu();
  std::unique_ptr<QMenu> ItemMenu();
  void RunCommand(int command);
  void ClickHeader(int column);

  QTreeWidget* list() const { return list_; }
  QComboBox* selector() const { return selector_; }
  QLineEdit* search_box() const { return search_; }
  // Shown below the list while the row limit cuts the result.
  QLabel* limit_note() const { return note_; }
  ScanProgressDialog* scan_dialog() const { return scan_dialog_; }
  AnalysisProgressDialog* analysis_dialog() const { return analysis_dialog_; }
  LibraryDamageNotice* damage_notice() const { return damage_notice_; }
  bool search_shown() const { return search_shown_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* target, QEvent* event) override;

 private:
  void SetSearchShown(bool show);
  void Layout();
  void ApplyStoredColumns();
  void SaveColumns();
  void ApplyDefaultColumns();
  void ShowOrHideColumn(library::ListColumn column);
  void SortBy(library::ListColumn column, bool ascending);
  // The header shows the order of the list, or none when it is in the table's order.
  void ShowListOrder();
  void ShowLimitNote(library::LibraryQuery& query, size_t shown);
  // The count waiting for the list's first paint, once it has been painted.
  void NoteFirstPaint();
  // Hides the note, and drops a count still to come.
  void DropLimitNote();
  // Shown when not empty.
  void SetLimitNote(const std::string& note);
  void LoadPath(QTreeWidgetItem* item);
  QTreeWidgetItem* FirstSelectedItem() const;
  QTreeWidgetItem* SelectedFocusedItem() const;
  void OpenContextMenu(const QPoint& list_point, bool from_header);
  void AddRowsToMenu(QMenu& menu);
  void RunSetListCommand(int command);
  void FetchMoreRows();
  void ShowEntries(const std::vector<library::PlaylistEntry>& entries);
  void ShowSetListAgain(std::optional<int> selected_row);
  // Shows the set list the shelf shows, in the list and the selector. True.
  bool ShowShelvedList();
  void FillSelector();
  int SelectedRow() const;
  void CountPlays();
  // After each query: a database that could not be read shows the notice instead of the list.
  void ShowQueryFailure();

  std::unique_ptr<library::MediaLibrary> library_;
  EnginePort& engine_;
  IniStore& ini_;
  std::function<void(const std::string&)> open_folder_;
  std::function<void(const std::string&)> load_file_;
  QLineEdit* search_;
  QTreeWidget* list_;
  QLabel* note_;
  QComboBox* selector_ = nullptr;  // with a data folder
  QToolButton* lists_button_ = nullptr;
  LibraryDamageNotice* damage_notice_;
  QTimer clear_search_timer_;
  QTimer tick_timer_;
  WindowMessageBoxes boxes_{this};
  library::SetListShelf shelf_;
  library::PlayCounter plays_;
  LibraryView view_ = LibraryView::kLibrary;
  std::vector<library::PlaylistEntry> shown_entries_;  // of a set list or the history
  std::function<void()> repeat_query_;                 // the last query of the library list
  std::function<double()> clock_;
  ScanProgressDialog* scan_dialog_ = nullptr;
  std::unique_ptr<AnalysisPort> analysis_;
  AnalysisProgressDialog* analysis_dialog_ = nullptr;
  bool search_shown_ = true;
  // The last sort, which the next click on its header turns round.
  std::optional<library::ListColumn> sort_column_;
  bool sort_ascending_ = true;
  bool list_sorted_ = false;   // the list shows the last sort (not a plain query or a search)
  uint64_t count_serial_ = 0;  // of the last limit note: a count for an earlier one is dropped
  bool list_painted_ = false;
  std::function<void()> waiting_count_;  // starts the count of the note shown before that
};

// The path of a row's item as stored: its bytes, which need not be UTF-8 (the cell shows them
// decoded). Loading and opening its folder read it.
std::string StoredPath(const QTreeWidgetItem& item);
void StorePath(QTreeWidgetItem& item, const std::string& path);

// The folder part of a path: cut before its last "/" ("/" for a file at the root); "" when it has
// none.
std::string FolderToOpen(const std::string& path);

}  // namespace axo::ui
