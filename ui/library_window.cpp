#include "ui/library_window.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>

#include "library/column_names.h"
#include "ui/analysis_progress_dialog.h"
#include "ui/count_texts.h"
#include "ui/library_damage_notice.h"
#include "ui/local_file_url.h"
#include "ui/scan_progress_dialog.h"

namespace axo::ui {
namespace {

using library::kLibraryColumns;
using library::kListColumnCount;
using library::ListColumn;

// Loading reads this cell, even while its column is hidden.
constexpr ListColumn kFilePathColumn = library::ListColumnNamed("file_path");

const QColor kBackground(51, 51, 51);
const QColor kText(210, 210, 210);
constexpr int kSearchBoxWidth = 300;
// Where an item keeps the bytes of its path.
constexpr int kPathBytesRole = Qt::UserRole;
constexpr int kSelectorWidth = 220;
// Rows read into the list at a time: a few screens, so that a library of any size opens as fast
// as one of a few hundred rows; more are read as the list is scrolled towards its end.
constexpr size_t kRowsPerFetch = 512;

std::string IniKey(const char* format, int index) {
  char key[40];
  std::snprintf(key, sizeof key, format, index);
  return key;
}

Qt::Alignment ColumnAlignment(int column) {
  const bool right = kLibraryColumns[column].alignment == library::Alignment::kRight;
  return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QAction* AddCommand(QMenu& menu, const QString& text, int command) {
  QAction* action = menu.addAction(text);
  action->setData(command);
  return action;
}

}  // namespace

std::string StoredPath(const QTreeWidgetItem& item) {
  return item.data(kFilePathColumn, kPathBytesRole).toByteArray().toStdString();
}

void StorePath(QTreeWidgetItem& item, const std::string& path) {
  item.setData(kFilePathColumn, kPathBytesRole, QByteArray::fromStdString(path));
}

std::string FolderToOpen(const std::string& path) {
  const size_t separator = path.rfind('/');
  if (separator == std::string::npos) return std::string();
  return separator == 0 ? std::string("/") : path.substr(0, separator);
}

LibraryWindow::LibraryWindow(std::unique_ptr<library::MediaLibrary> library, EnginePort& engine,
                             IniStore& ini, QWidget* parent,
                             std::function<void(const std::string&)> open_folder,
                             std::function<void(const std::string&)> load_file,
                             const std::string& data_folder)
    : QWidget(parent),
      library_(std::move(library)),
      engine_(engine),
      ini_(ini),
      open_folder_(std::move(open_folder)),
      load_file_(std::move(load_file)),
      search_(new QLineEdit(this)),
      list_(new QTreeWidget(this)),
      note_(new QLabel(this)),
      damage_notice_(new LibraryDamageNotice(this, [this] { StartScan(); })),
      shelf_(data_folder) {
  setObjectName(QStringLiteral("library_superhost"));
  if (!load_file_) load_file_ = [this](const std::string& path) { engine_.LoadFile(path); };
  if (!open_folder_) {
    open_folder_ = [](const std::string& folder) {
      QDesktopServices::openUrl(LocalFileUrl(folder));
    };
  }
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  palette.setColor(QPalette::Base, kBackground);
  palette.setColor(QPalette::Text, kText);
  setPalette(palette);
  setAutoFillBackground(true);

  list_->setObjectName(QStringLiteral("library_list"));
  list_->setColumnCount(kListColumnCount);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->setPalette(palette);
  QHeaderView* header = list_->header();
  header->setSectionsMovable(true);
  header->setSectionsClickable(true);
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(0);
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* header_item = new QTreeWidgetItem;
  for (int c = 0; c < kListColumnCount; ++c) {
    header_item->setText(c, QString::fromUtf8(kLibraryColumns[c].label));
    header_item->setTextAlignment(c, ColumnAlignment(c));
  }
  list_->setHeaderItem(header_item);
  ApplyStoredColumns();

  note_->setObjectName(QStringLiteral("library_limit_note"));
  note_->setAlignment(Qt::AlignCenter);
  note_->hide();

  search_->setObjectName(QStringLiteral("library_search"));
  list_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);
  search_->installEventFilter(this);
  connect(header, &QHeaderView::sectionClicked, this, &LibraryWindow::ClickHeader);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    if (item == SelectedFocusedItem()) LoadPath(item);
  });
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { OpenContextMenu(point, false); });
  connect(header, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& point) { OpenContextMenu(point, true); });
  clear_search_timer_.setSingleShot(true);
  clear_search_timer_.setInterval(10);
  connect(&clear_search_timer_, &QTimer::timeout, search_, &QLineEdit::clear);

  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &LibraryWindow::FetchMoreRows);
  if (shelf_.available()) {
    selector_ = new QComboBox(this);
    selector_->setObjectName(QStringLiteral("library_selector"));
    lists_button_ = new QToolButton(this);
    lists_button_->setText(QStringLiteral("..."));
    QPalette controls = palette;
    controls.setColor(QPalette::Button, kBackground);
    controls.setColor(QPalette::ButtonText, kText);
    selector_->setPalette(controls);
    lists_button_->setPalette(controls);
    connect(lists_button_, &QToolButton::clicked, this, [this] {
      std::unique_ptr<QMenu> menu = ListsMenu();
      connect(menu.get(), &QMenu::triggered, this,
              [this](QAction* action) { RunCommand(action->data().toInt()); });
      menu->exec(lists_button_->mapToGlobal(QPoint(0, lists_button_->height())));
    });
    FillSelector();
    connect(selector_, &QComboBox::activated, this, &LibraryWindow::ShowSelectorItem);
  }
  tick_timer_.setInterval(250);
  connect(&tick_timer_, &QTimer::timeout, this, &LibraryWindow::Tick);
  tick_timer_.start();

  library_->query().Open();
  SetSearchShown(false);
  list_->setFocus();
}

LibraryWindow::~LibraryWindow() {
  if (scan_dialog_) {
    ScanProgressDialog* dialog = std::exchange(scan_dialog_, nullptr);
    dialog->Dismiss();
    delete dialog;
  }
  if (analysis_dialog_) {
    AnalysisProgressDialog* dialog = std::exchange(analysis_dialog_, nullptr);
    dialog->Dismiss();
    delete dialog;
  }
  SaveColumns();
  library_->query().Close();
}

void LibraryWindow::ApplyStoredColumns() {
  QHeaderView* header = list_->header();
  std::array<int, kListColumnCount> stored;
  for (int c = 0; c < kListColumnCount; ++c) {
    header->resizeSection(
        c, library::ColumnWidthFromStored(ini_.ReadInt(IniKey("library_column_width_%02d", c),
                                                       kLibraryColumns[c].default_width)));
    stored[c] = ini_.ReadInt(IniKey("library_column_order_%02d", c), -1);
  }
  const std::array<int, kListColumnCount> order = library::ColumnOrderFromStored(stored);
  for (int position = 0; position < kListColumnCount; ++position) {
    header->moveSection(header->visualIndex(order[position]), position);
  }
  if (ini_.ReadInt("library_defcol", 1) != 0) ApplyDefaultColumns();
}

void LibraryWindow::SaveColumns() {
  const QHeaderView* header = list_->header();
  IniStore::Batch batch(ini_);
  for (int position = 0; position < kListColumnCount; ++position) {
    ini_.WriteInt(IniKey("library_column_order_%02d", position), header->logicalIndex(position));
  }
  for (int c = 0; c < kListColumnCount; ++c)
    ini_.WriteInt(IniKey("library_column_width_%02d", c), header->sectionSize(c));
}

void LibraryWindow::ApplyDefaultColumns() {
  for (int c = 0; c < kListColumnCount; ++c)
    list_->header()->resizeSection(c, library::DefaultSetWidth(ListColumn(c)));
}

void LibraryWindow::ShowOrHideColumn(ListColumn column) {
  QHeaderView* header = list_->header();
  header->resizeSection(
      column, header->sectionSize(column) != 0 ? 0 : kLibraryColumns[column].default_width);
  ini_.WriteInt("library_defcol", 0);
}

QWidget* LibraryWindow::SearchBox() { return search_; }

int LibraryWindow::HeightForRows(int rows) const {
  // The rows all have one height; before the list has any, a line of its text and the style's
  // margin above and below it stand in. Thirteen columns are often wider than the list, so room for
  // the horizontal scroll bar is always counted; so is the note below a cut list, as the search box
  // is, so that neither showing moves the panels.
  const QStyle* style = list_->style();
  const int row =
      list_->topLevelItemCount() > 0
          ? list_->sizeHintForRow(0)
          : list_->fontMetrics().height() + 2 * style->pixelMetric(QStyle::PM_FocusFrameVMargin);
  return search_->sizeHint().height() + list_->header()->sizeHint().height() + rows * row +
         style->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * list_->frameWidth() +
         note_->sizeHint().height();
}

void LibraryWindow::resizeEvent(QResizeEvent*) { Layout(); }

void LibraryWindow::Layout() {
  // The box keeps its width and stays centred (right of the selector); the list takes everything
  // below the row of the two.
  const int box_height = search_->sizeHint().height();
  const int box_width = std::min(kSearchBoxWidth, width());
  int row_height = search_shown_ ? box_height : 0;
  int box_left = (width() - box_width) / 2;
  if (selector_) {
    const int button_width = lists_button_->sizeHint().width();
    row_height = std::max({row_height, selector_->sizeHint().height(), box_height});
    selector_->setGeometry(0, 0, kSelectorWidth, row_height);
    lists_button_->setGeometry(kSelectorWidth, 0, button_width, row_height);
    box_left = std::max(box_left, kSelectorWidth + button_width + 8);
  }
  search_->setGeometry(box_left, 0, box_width, box_height);
  // The note, while shown, takes a line at the bottom.
  const int note_height = note_->isVisible() ? note_->sizeHint().height() : 0;
  const int list_height = std::max(0, height() - row_height - note_height);
  list_->setGeometry(0, row_height, width(), list_height);
  note_->setGeometry(0, row_height + list_height, width(), note_height);
  damage_notice_->setGeometry(list_->geometry());
}

void LibraryWindow::SetSearchShown(bool show) {
  if (show == search_shown_) return;
  search_shown_ = show;
  if (show) {
    search_->show();
    list_->clearSelection();
    list_->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
    search_->setFocus();
  } else {
    search_->clear();
    search_->hide();
    repeat_query_ = [this] { library_->ShowAll(*this); };
    repeat_query_();
    list_->setFocus();
  }
  Layout();
}

void LibraryWindow::ShowSearch() {
  SetSearchShown(true);
  SelectSearchText();
}

void LibraryWindow::HideSearch() { SetSearchShown(false); }

void LibraryWindow::SelectSearchText() {
  search_->selectAll();
  search_->setFocus();
}

void LibraryWindow::RunSearch() {
  const std::string text = search_->text().toStdString();
  // An empty or all-space text keeps the list as it is.
  if (text.find_first_not_of(' ') == std::string::npos) return;
  repeat_query_ = [this, text] {
    if (library_->query().QuerySearch(text)) {
      FillList(library_->query());
    } else {
      EmptyList();
    }
  };
  repeat_query_();
}

void LibraryWindow::ShowQueryFailure() {
  const std::string& error = library_->query().error();
  if (!error.empty()) {
    list_->clear();
    DropLimitNote();
  }
  damage_notice_->Show(error);
}

void LibraryWindow::FillList(library::LibraryQuery& query) {
  if (view_ != LibraryView::kLibrary) {
    view_ = LibraryView::kLibrary;
    shelf_.ShowNone();
    if (selector_) selector_->setCurrentIndex(0);
  }
  list_->setUpdatesEnabled(false);
  list_->clear();
  FetchMoreRows();
  // A new result starts at its first row, wherever the last one was scrolled to.
  list_->scrollToTop();
  list_->setUpdatesEnabled(true);
  list_sorted_ = false;
  ShowListOrder();
}

void LibraryWindow::FetchMoreRows() {
  library::LibraryQuery& query = library_->query();
  if (view_ != LibraryView::kLibrary || !query.has_more_rows()) return;
  const QScrollBar* bar = list_->verticalScrollBar();
  if (list_->topLevelItemCount() > 0 && bar->value() < bar->maximum() - bar->pageStep()) return;
  QList<QTreeWidgetItem*> items;
  query.ReadSomeRows(kRowsPerFetch, [&](size_t index, const library::LibraryRow& row) {
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < kListColumnCount; ++c) {
      item->setText(c, QString::fromStdString(library::CellText(row, ListColumn(c), index)));
      item->setTextAlignment(c, ColumnAlignment(c));
    }
    StorePath(*item, row.text("file_path"));
    item->setData(0, kLengthRole, row.real("length"));
    items.append(item);
  });
  list_->addTopLevelItems(items);
  // The note says whether the limit cut the result, which is known once it has been read.
  if (query.has_more_rows()) {
    DropLimitNote();
  } else {
    ShowLimitNote(query, static_cast<size_t>(list_->topLevelItemCount()));
  }
  // A damaged page may come at any fetch.
  ShowQueryFailure();
}

void LibraryWindow::EmptyList() {
  library_->query().EndResult();
  list_->clear();
  list_sorted_ = false;
  ShowListOrder();
  DropLimitNote();
  ShowQueryFailure();
}

void LibraryWindow::ShowLimitNote(library::LibraryQuery& query, size_t shown) {
  // Only a full list can have been cut; only then is the table counted, on the query's thread:
  // a million rows take longer to count than the list takes to show its first ones. Meanwhile
  // the note says the list is full; a count that comes after another result started is dropped.
  const uint64_t serial = ++count_serial_;
  const int64_t limit = query.limit();
  const bool full = limit > 0 && static_cast<int64_t>(shown) == limit;
  SetLimitNote(full ? CountingLimitNoteText(limit) : "");
  if (!full) return;
  auto count = [this, &query, serial, limit] {
    query.CountMatches([this, serial, limit](int64_t matched) {
      QMetaObject::invokeMethod(
          this,
          [this, serial, limit, matched] {
            if (serial == count_serial_) SetLimitNote(LimitNoteText(limit, matched));
          },
          Qt::QueuedConnection);
    });
  };
  // A window that opens waits with the count until its list is drawn: on a million rows the
  // count's thread would otherwise take SQLite's locks and the memory bus from the drawing.
  if (list_painted_) {
    count();
  } else {
    waiting_count_ = std::move(count);
  }
}

void LibraryWindow::NoteFirstPaint() {
  if (std::exchange(list_painted_, true)) return;
  // The filter sees the paint before it is done: the count starts on the next turn of the loop.
  QTimer::singleShot(0, this, [this] {
    if (const std::function<void()> count = std::exchange(waiting_count_, {})) count();
  });
}

void LibraryWindow::DropLimitNote() {
  ++count_serial_;
  waiting_count_ = {};
  SetLimitNote("");
}

void LibraryWindow::SetLimitNote(const std::string& note) {
  note_->setText(QString::fromStdString(note));
  note_->setVisible(!note.empty());
  Layout();
}

void LibraryWindow::ShowListOrder() {
  QHeaderView* header = list_->header();
  if (list_sorted_ && sort_column_) {
    header->setSortIndicator(*sort_column_,
                             sort_ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
  }
  header->setSortIndicatorShown(list_sorted_);
}

void LibraryWindow::ClickHeader(int column) {
  // A set list keeps its order.
  if (view_ == LibraryView::kLibrary && column >= 0 && column < kListColumnCount &&
      kLibraryColumns[column].sortable()) {
    const bool ascending = !(sort_column_ == ListColumn(column) && sort_ascending_);
    SortBy(ListColumn(column), ascending);
  }
  // The header turns its indicator on a click of its own accord: it shows what the list holds.
  ShowListOrder();
}

void LibraryWindow::SortBy(ListColumn column, bool ascending) {
  // No row: the list and the remembered sort stay as they were (unless the file cannot be read).
  if (!library_->query().QuerySorted(column, ascending)) return ShowQueryFailure();
  FillList(library_->query());
  sort_column_ = column;
  sort_ascending_ = ascending;
  list_sorted_ = true;
  ShowListOrder();
  repeat_query_ = [this, column, ascending] {
    if (library_->query().QuerySorted(column, ascending)) {
      FillList(library_->query());
      list_sorted_ = true;
      ShowListOrder();
    } else {
      EmptyList();
    }
  };
}

QTreeWidgetItem* LibraryWindow::FirstSelectedItem() const {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return nullptr;
  const QModelIndex first = *std::min_element(
      rows.begin(), rows.end(),
      [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  return list_->topLevelItem(first.row());
}

QTreeWidgetItem* LibraryWindow::SelectedFocusedItem() const {
  QTreeWidgetItem* item = list_->currentItem();
  return item && item->isSelected() ? item : nullptr;
}

void LibraryWindow::LoadPath(QTreeWidgetItem* item) {
  // The whole path, however long, and also while its column is hidden.
  if (item) load_file_(StoredPath(*item));
}

void LibraryWindow::LoadSelectionIntoCurrentTrack() { LoadPath(SelectedFocusedItem()); }

void LibraryWindow::ScrollSelectionIntoView() {
  if (QTreeWidgetItem* item = FirstSelectedItem()) list_->scrollToItem(item);
}

void LibraryWindow::MoveSelection(int rows) {
  const int count = list_->topLevelItemCount();
  if (count == 0 || rows == 0) return;
  // Without a selection the first row down is the first of the list.
  QTreeWidgetItem* current = SelectedFocusedItem();
  const int from = current != nullptr ? list_->indexOfTopLevelItem(current) : -1;
  const int to = std::clamp(from < 0 && rows > 0 ? rows - 1 : from + rows, 0, count - 1);
  QTreeWidgetItem* item = list_->topLevelItem(to);
  // Selects it alone, as the arrow keys do, whatever keys are held meanwhile.
  list_->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
  list_->scrollToItem(item);
}

void LibraryWindow::StartScan() {
  if (!library_->StartScan()) return;
  scan_dialog_ =
      new ScanProgressDialog(*library_, *this, ini_, this, [this] { scan_dialog_ = nullptr; });
  scan_dialog_->show();
}

void LibraryWindow::StartAnalysis() {
  if (!analysis_ || analysis_dialog_ || !analysis_->StartLibraryAnalysis()) return;
  analysis_dialog_ = new AnalysisProgressDialog(*analysis_, ini_, this, [this] {
    analysis_dialog_ = nullptr;
    // The list shows what the analysis found.
    library_->ShowAll(*this);
  });
  analysis_dialog_->show();
}

std::unique_ptr<QMenu> LibraryWindow::HeaderMenu() {
  auto menu = std::make_unique<QMenu>(this);
  AddCommand(*menu, QStringLiteral("Show/hide column:"), kCmdShowHideLabel)->setEnabled(false);
  for (int c = 0; c < kListColumnCount; ++c) {
    QAction* action =
        AddCommand(*menu, QString::fromUtf8(kLibraryColumns[c].label), kLibraryColumns[c].command);
    action->setCheckable(true);
    action->setChecked(list_->header()->sectionSize(c) != 0);
  }
  menu->addSeparator();
  AddCommand(*menu, QStringLiteral("&Default"), kCmdDefaultColumns);
  return menu;
}

std::unique_ptr<QMenu> LibraryWindow::ItemMenu() {
  if (!FirstSelectedItem()) return nullptr;
  auto menu = std::make_unique<QMenu>(this);
  AddCommand(*menu, QStringLiteral("Lo&ad media file\t Enter"), kCmdLoadMediaFile)
      ->setEnabled(!engine_.Snapshot(engine_.CurrentTrack()).playing);
  QMenu* load_to = menu->addMenu(QStringLiteral("Load media file &to"));
  for (int k = 1; k <= 12; ++k) {
    AddCommand(*load_to, QStringLiteral("&F%1").arg(k), kCmdLoadToF1 + k - 1)
        ->setEnabled(!engine_.Snapshot(k).playing);
  }
  menu->addSeparator();
  AddCommand(*menu, QStringLiteral("&Open file location"), kCmdOpenFileLocation);
  AddRowsToMenu(*menu);
  if (view_ != LibraryView::kLibrary) return menu;
  menu->addSeparator();
  QMenu* sort_by = menu->addMenu(QStringLiteral("Sort by"));
  for (int c = 0; c < kListColumnCount; ++c) {
    const library::LibraryColumn& column = kLibraryColumns[c];
    if (column.sortable())
      AddCommand(*sort_by, "&" + QString::fromUtf8(column.label), column.sort_command);
  }
  return menu;
}

void LibraryWindow::OpenContextMenu(const QPoint& point, bool from_header) {
  std::unique_ptr<QMenu> menu;
  QPoint global;
  if (from_header) {
    menu = HeaderMenu();
    global = list_->header()->mapToGlobal(point);
  } else {
    menu = ItemMenu();
    if (!menu) return;
    // At the pointer when it is on the first selected item, else (the keyboard's menu key) at
    // that item's centre.
    const QRect item_rect = list_->visualItemRect(FirstSelectedItem());
    global = list_->viewport()->mapToGlobal(item_rect.contains(point) ? point : item_rect.center());
  }
  connect(menu.get(), &QMenu::triggered, this,
          [this](QAction* action) { RunCommand(action->data().toInt()); });
  menu->exec(global);
}

void LibraryWindow::RunCommand(int command) {
  if (const std::optional<ListColumn> column = library::ColumnOfCommand(command)) {
    ShowOrHideColumn(*column);
  } else if (const std::optional<ListColumn> sorted = library::ColumnOfSortCommand(command)) {
    SortBy(*sorted, true);
  } else if (command == kCmdDefaultColumns) {
    ApplyDefaultColumns();
  } else if (command == kCmdLoadMediaFile) {
    LoadPath(FirstSelectedItem());
  } else if (command >= kCmdLoadToF1 && command < kCmdLoadToF1 + 12) {
    engine_.SetCurrentTrack(command - kCmdLoadToF1 + 1);
    LoadPath(FirstSelectedItem());
  } else if (command == kCmdOpenFileLocation) {
    if (QTreeWidgetItem* item = SelectedFocusedItem()) {
      open_folder_(FolderToOpen(StoredPath(*item)));
    }
  } else {
    RunSetListCommand(command);
  }
}

bool LibraryWindow::eventFilter(QObject* target, QEvent* event) {
  if (event->type() == QEvent::Paint && target == list_->viewport()) NoteFirstPaint();
  if (event->type() == QEvent::Wheel) {
    return (target == list_->viewport() || target == search_) &&
           (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ShiftModifier);
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (target == list_ && key->key() == Qt::Key_Up && search_shown_) {
    // The list still moves its own focus; the box takes the keyboard from there on.
    QTreeWidgetItem* first = FirstSelectedItem();
    if (first && list_->indexOfTopLevelItem(first) == 0) SelectSearchText();
    return false;
  }
  if (target == search_ && key->key() == Qt::Key_Backspace &&
      key->modifiers() == Qt::ControlModifier) {
    clear_search_timer_.start();
    return false;
  }
  if (target == search_ && key->key() == Qt::Key_Down) {
    list_->clearSelection();
    if (QTreeWidgetItem* first = list_->topLevelItem(0)) {
      list_->setCurrentItem(first);
      first->setSelected(true);
    }
    list_->setFocus();
    return true;
  }
  return false;
}

}  // namespace axo::ui
