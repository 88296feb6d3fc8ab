// The library window below the track panels: the list of the library's rows with its thirteen
// columns, the search box above it, the header and item menus, and the scan with its progress
// dialog. User-interface thread.
#pragma once

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "library/column_table.h"
#include "library/media_library.h"
#include "platform/ini_store.h"
#include "ui/analysis_port.h"
#include "ui/engine_port.h"
#include "ui/library_controls.h"

class QLabel;
class QLineEdit;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace axo::ui {

class AnalysisProgressDialog;
class ScanProgressDialog;

enum LibraryCommand : int {
  kCmdShowHideLabel = 40054,
  kCmdDefaultColumns = 40053,
  kCmdLoadMediaFile = 40074,
  kCmdLoadToF1 = 40087,  // ... kCmdLoadToF1 + 11 for F12
  kCmdOpenFileLocation = 40115,
};

class LibraryWindow : public QWidget, public LibraryControls, public library::LibraryList {
 public:
  // `open_folder` shows a folder in the desktop's file manager; empty: through QDesktopServices.
  // `load_file` loads a path into the current track (the main window's, which reports a file that
  // does not open); empty: straight to the engine.
  LibraryWindow(std::unique_ptr<library::MediaLibrary> library, EnginePort& engine, IniStore& ini,
                QWidget* parent, std::function<void(const std::string& folder)> open_folder = {},
                std::function<void(const std::string& path)> load_file = {});
  // Saves the column layout, closes the query side and stops the scanner.
  ~LibraryWindow() override;

  // LibraryControls
  QWidget* Widget() override { return this; }
  QWidget* SearchBox() override;
  int HeightForRows(int rows) const override;
  void ScrollSelectionIntoView() override;
  void LoadSelectionIntoCurrentTrack() override;
  void ShowSearch() override;
  void HideSearch() override;
  void RunSearch() override;
  void SelectSearchText() override;
  void StartScan() override;
  void StartAnalysis() override;
  // The analysis of the library's files; none: "Analyse media library" does nothing.
  void SetAnalysis(std::unique_ptr<AnalysisPort> analysis) { analysis_ = std::move(analysis); }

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
  QLineEdit* search_box() const { return search_; }
  // Shown below the list while the row limit cuts the result.
  QLabel* limit_note() const { return note_; }
  ScanProgressDialog* scan_dialog() const { return scan_dialog_; }
  AnalysisProgressDialog* analysis_dialog() const { return analysis_dialog_; }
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
  void LoadPath(QTreeWidgetItem* item);
  QTreeWidgetItem* FirstSelectedItem() const;
  QTreeWidgetItem* SelectedFocusedItem() const;
  void OpenContextMenu(const QPoint& list_point, bool from_header);

  std::unique_ptr<library::MediaLibrary> library_;
  EnginePort& engine_;
  IniStore& ini_;
  std::function<void(const std::string&)> open_folder_;
  std::function<void(const std::string&)> load_file_;
  QLineEdit* search_;
  QTreeWidget* list_;
  QLabel* note_;
  QTimer clear_search_timer_;
  ScanProgressDialog* scan_dialog_ = nullptr;
  std::unique_ptr<AnalysisPort> analysis_;
  AnalysisProgressDialog* analysis_dialog_ = nullptr;
  bool search_shown_ = true;
  // The last sort, which the next click on its header turns round.
  std::optional<library::ListColumn> sort_column_;
  bool sort_ascending_ = true;
  bool list_sorted_ = false;  // the list shows the last sort (not a plain query or a search)
};

// The folder part of a path: cut before its last "/" ("/" for a file at the root); "" when it has
// none.
std::string FolderToOpen(const std::string& path);

}  // namespace axo::ui
