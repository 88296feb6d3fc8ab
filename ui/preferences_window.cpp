#include "ui/preferences_window.h"

#include <QPainter>
#include <cstring>

#include "platform/text_file.h"
#include "ui/dialog_units.h"

namespace axo::ui {
namespace {

constexpr PlacementKeys kPreferencesKeys{"preferences_wnd_x", 0,    "preferences_wnd_y", 50,
                                         "preferences_wnd_w", 1120, "preferences_wnd_h", 720};
const QColor kGapColor(255, 255, 128);

}  // namespace

PreferencesWindow::PreferencesWindow(QWidget* owner, IniStore& ini,
                                     PreferencesEditorSettings settings,
                                     std::function<void()> on_closed)
    : SecondaryWindow(owner, ini, kPreferencesKeys, QSize(), true, std::move(on_closed)),
      settings_(std::move(settings)),
      own_boxes_(this),
      boxes_(settings_.boxes ? *settings_.boxes : own_boxes_),
      user_lines_(FileLines::ReadFile(settings_.user_file)) {
  setObjectName(QStringLiteral("preferences_superhost"));
  setWindowTitle(QStringLiteral("AXO preferences"));
  auto close = [this] { RequestClose(); };
  auto switch_panes = [this] { SwitchPanes(); };
  left_ = new TextPane(PaneKind::kReadOnly, {switch_panes, close, nullptr, nullptr}, this);
  right_ = new TextPane(PaneKind::kEditing,
                        {switch_panes, close, [this] { Save(); }, settings_.relaunch}, this);
  left_->SetLines(FileLines::ReadFile(settings_.default_file).shown());
  right_->SetLines(user_lines_.shown());
  unchanged_ = right_->Lines();
  LayoutPanes();
  (settings_.right_focus ? right_ : left_)->FocusText();
}

bool PreferencesWindow::Save() {
  const std::vector<std::string> lines = user_lines_.BytesOf(right_->Lines());
  std::string message;
  if (!settings_.validate || !settings_.validate(lines, &message)) {
    right_->ShowStatus(QString::fromStdString(message));
    return false;
  }
  // Exactly the bytes that were checked.
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  int error = 0;
  if (!ReplaceFileAtomically(settings_.user_file, text, &error)) {
    right_->ShowStatus(QStringLiteral("Not saved (%1): preferences.txt is unchanged")
                           .arg(QString::fromLocal8Bit(std::strerror(error))));
    return false;
  }
  user_lines_ = FileLines(text);
  unchanged_ = right_->Lines();
  right_->ShowStatus(QStringLiteral("Parsed and saved successfully"));
  return true;
}

bool PreferencesWindow::HasUnsavedChanges() const { return right_->Lines() != unchanged_; }

bool PreferencesWindow::MayClose() {
  if (!HasUnsavedChanges()) return true;
  switch (boxes_.AskSaveDiscardCancel(
      "The changes to preferences.txt are not saved.\n\nSave them before closing?",
      "AXO preferences")) {
    case MessageBoxes::SaveChoice::kSave:
      // A text that does not parse, or a file that cannot be written, keeps the window open with
      // the reason in its status line.
      return Save();
    case MessageBoxes::SaveChoice::kDiscard:
      return true;
    case MessageBoxes::SaveChoice::kCancel:
      break;
  }
  return false;
}

void PreferencesWindow::SwitchPanes() { (left_->HasTextFocus() ? right_ : left_)->FocusText(); }

void PreferencesWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kGapColor);
}

void PreferencesWindow::resizeEvent(QResizeEvent* event) {
  SecondaryWindow::resizeEvent(event);
  LayoutPanes();
}

// Each pane takes half of the width, with the one-unit gap between them.
void PreferencesWindow::LayoutPanes() {
  if (!left_ || !right_) return;
  const int gap = DialogX(1);
  const int left_width = std::max(0, (width() - gap) / 2);
  left_->setGeometry(0, 0, left_width, height());
  right_->setGeometry(left_width + gap, 0, std::max(0, width() - left_width - gap), height());
}

}  // namespace axo::ui
