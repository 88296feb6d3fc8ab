// A character-cell text pane: a monospace text view with a bottom line for the key hint, status
// messages and the find prompt, and a view that splits into two halves over the same text.
// The pane's key table (pane_keys.h) decides which keys reach the text.
#pragma once

#include <QPlainTextEdit>
#include <QWidget>
#include <functional>

#include "ui/pane_keys.h"

class QLineEdit;
class QSplitter;

namespace axo::ui {

class PaneBottomLine;

class TextPane : public QWidget {
 public:
  struct Hooks {
    std::function<void()> switch_panes;
    std::function<void()> close;     // Ctrl+W, and Esc with nothing selected
    std::function<void()> save;      // editing pane only
    std::function<bool()> relaunch;  // editing pane only; false when the user declined
  };

  TextPane(PaneKind kind, Hooks hooks, QWidget* parent);

  // Replaces the text; the cursor goes to the start.
  void SetLines(const QStringList& lines);
  QStringList Lines() const;

  void ShowStatus(const QString& text);
  QString status() const;
  // The status as the bottom line shows it, wrapped to the pane's width.
  QStringList status_lines() const;
  // The editing pane's bottom line starts with the key hint "Save F12:relaunch".
  bool shows_hint() const { return kind_ == PaneKind::kEditing; }

  // The half that has (or last had) the focus, and the other one while the view is split.
  QPlainTextEdit* editor() const { return active_; }
  bool split() const;
  bool find_prompt_open() const;
  void FocusText();
  bool HasTextFocus() const;

 protected:
  bool eventFilter(QObject* target, QEvent* event) override;

 private:
  bool HandleKey(QPlainTextEdit* half, QKeyEvent* key);
  // The editor's own commands; true when the key was one of them.
  bool RunEditorCommand(QKeyEvent* key);
  void ClearSelectionOrClose();
  void OpenFindPrompt();
  void CloseFindPrompt(bool search);
  void FindNext(bool backwards);
  void ToggleSplit();
  void SwitchHalves();

  const PaneKind kind_;
  Hooks hooks_;
  QSplitter* splitter_;
  QPlainTextEdit* halves_[2];
  QPlainTextEdit* active_;
  PaneBottomLine* bottom_;
  QLineEdit* prompt_;
  QString find_text_;
};

}  // namespace axo::ui
