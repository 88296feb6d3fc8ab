#include "ui/text_pane.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/text_wrap.h"

namespace axo::ui {
namespace {

const QColor kPaneBackground(0, 0, 0);
const QColor kPaneText(192, 192, 192);
const QColor kPaneHighlight(255, 255, 0);
const QColor kSelectionBackground(0, 96, 160);
const QColor kBottomLineBackground(40, 40, 40);

QFont CellFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPixelSize(14);  // a 16-pixel character cell
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QPalette PanePalette(QPalette palette) {
  palette.setColor(QPalette::Base, kPaneBackground);
  palette.setColor(QPalette::Window, kPaneBackground);
  palette.setColor(QPalette::Text, kPaneText);
  palette.setColor(QPalette::WindowText, kPaneText);
  palette.setColor(QPalette::Highlight, kSelectionBackground);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  return palette;
}

}  // namespace

// A status message longer than this many lines is cut; a failed save's fits in two at any sensible
// width.
constexpr int kMaxStatusLines = 4;

// The pane's last line: the key hint ("S" and " F12" highlighted), the status message, or the
// find prompt's label with its entry field beside it. A status message wider than the pane wraps
// onto more lines, so that it is read whole.
class PaneBottomLine : public QWidget {
 public:
  PaneBottomLine(bool hint, QWidget* parent) : QWidget(parent), hint_(hint) {
    setFont(CellFont());
    Relayout();
  }
  void SetStatus(const QString& status) {
    status_ = status;
    Relayout();
    update();
  }
  const QString& status() const { return status_; }
  const QStringList& status_lines() const { return lines_; }
  void SetPrompt(const QString& prompt) {
    prompt_ = prompt;
    Relayout();
    update();
  }
  int PromptWidth() const { return QFontMetrics(font()).horizontalAdvance(prompt_) + 4; }
  int LineHeight() const { return QFontMetrics(font()).height(); }

 protected:
  void resizeEvent(QResizeEvent*) override { Relayout(); }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), kBottomLineBackground);
    const QFontMetrics metrics(font());
    auto baseline = [&](int line) { return 1 + line * metrics.height() + metrics.ascent(); };
    int x = kMargin;
    auto draw = [&](const QString& text, const QColor& color) {
      painter.setPen(color);
      painter.drawText(x, baseline(0), text);
      x += metrics.horizontalAdvance(text);
    };
    if (!prompt_.isEmpty()) {
      draw(prompt_, kPaneHighlight);
      return;
    }
    if (hint_) {
      draw(QStringLiteral("S"), kPaneHighlight);
      draw(QStringLiteral("ave"), kPaneText);
      draw(QStringLiteral(" F12"), kPaneHighlight);
      draw(QStringLiteral(":relaunch"), kPaneText);
    }
    painter.setPen(kPaneText);
    for (int line = 0; line < lines_.size(); ++line)
      painter.drawText(line == 0 ? StatusLeft() : kMargin, baseline(line), lines_[line]);
  }

 private:
  static constexpr int kMargin = 4;

  // Where the status starts on the first line: after the hint and two spaces.
  int StatusLeft() const {
    if (!hint_) return kMargin;
    return kMargin + QFontMetrics(font()).horizontalAdvance(QStringLiteral("Save F12:relaunch  "));
  }

  void Relayout() {
    const int room = width() - kMargin;
    lines_ = prompt_.isEmpty() ? WrapText(QFontMetrics(font()), status_, room - StatusLeft(),
                                          room - kMargin, kMaxStatusLines)
                               : QStringList();
    setFixedHeight(std::max<int>(1, lines_.size()) * LineHeight() + 2);
  }

  const bool hint_;
  QString status_;
  QStringList lines_;
  QString prompt_;
};

// The find prompt's entry field. While it shows it takes every key: one it has no use for
// (Ctrl+W, Tab, F12) stops here instead of moving the focus or reaching the window, which would
// close.
class FindPromptField : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  bool event(QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      QLineEdit::event(event);
      event->accept();  // no shortcut of any window takes a key typed here
      return true;
    }
    if (event->type() == QEvent::KeyPress) {
      keyPressEvent(static_cast<QKeyEvent*>(event));  // Tab included: no focus change
      event->accept();
      return true;
    }
    return QLineEdit::event(event);
  }
};

TextPane::TextPane(PaneKind kind, Hooks hooks, QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      hooks_(std::move(hooks)),
      splitter_(new QSplitter(Qt::Vertical, this)),
      bottom_(new PaneBottomLine(kind == PaneKind::kEditing, this)),
      prompt_(new FindPromptField(bottom_)) {
  setPalette(PanePalette(palette()));
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(splitter_, 1);
  layout->addWidget(bottom_);
  splitter_->setChildrenCollapsible(false);
  for (QPlainTextEdit*& half : halves_) {
    half = new QPlainTextEdit(splitter_);
    half->setFont(CellFont());
    half->setPalette(PanePalette(half->palette()));
    half->setFrameShape(QFrame::NoFrame);
    // Prose (the changelog, the comments of the defaults) wraps at the pane's edge; the user's own
    // text keeps one screen line per line.
    half->setLineWrapMode(kind == PaneKind::kReadOnly ? QPlainTextEdit::WidgetWidth
                                                      : QPlainTextEdit::NoWrap);
    half->setContextMenuPolicy(Qt::NoContextMenu);
    half->installEventFilter(this);
    if (kind == PaneKind::kReadOnly) {
      // Read-only, yet with a cursor that moves and selects from the keyboard.
      half->setReadOnly(true);
      half->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    }
  }
  // The second half shows the same text through its own cursor and scroll position.
  halves_[1]->setDocument(halves_[0]->document());
  halves_[1]->hide();
  active_ = halves_[0];
  prompt_->setFont(CellFont());
  prompt_->setFrame(false);
  prompt_->setPalette(PanePalette(prompt_->palette()));
  prompt_->hide();
  prompt_->installEventFilter(this);
}

void TextPane::SetLines(const QStringList& lines) {
  halves_[0]->setPlainText(lines.join(QChar('\n')));
  halves_[0]->document()->clearUndoRedoStacks();
  for (QPlainTextEdit* half : halves_) half->moveCursor(QTextCursor::Start);
}

QStringList TextPane::Lines() const {
  QStringList lines;
  for (QTextBlock block = halves_[0]->document()->begin(); block.isValid(); block = block.next())
    lines.append(block.text());
  return lines;
}

void TextPane::ShowStatus(const QString& text) { bottom_->SetStatus(text); }

QString TextPane::status() const { return bottom_->status(); }

QStringList TextPane::status_lines() const { return bottom_->status_lines(); }

bool TextPane::split() const { return !halves_[1]->isHidden(); }

bool TextPane::find_prompt_open() const { return !prompt_->isHidden(); }

void TextPane::FocusText() { active_->setFocus(Qt::OtherFocusReason); }

bool TextPane::HasTextFocus() const {
  return halves_[0]->hasFocus() || halves_[1]->hasFocus() || prompt_->hasFocus();
}

bool TextPane::eventFilter(QObject* target, QEvent* event) {
  if (target == prompt_) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool search = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!search && key != Qt::Key_Escape) return false;
    CloseFindPrompt(search);
    return true;
  }
  auto* half = qobject_cast<QPlainTextEdit*>(target);
  if (!half) return false;
  if (event->type() == QEvent::FocusIn) active_ = half;
  // Shortcuts are taken before the key reaches the text; the pane's own keys stay the pane's.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  if (event->type() != QEvent::KeyPress) return false;
  return HandleKey(half, static_cast<QKeyEvent*>(event));
}

bool TextPane::HandleKey(QPlainTextEdit* half, QKeyEvent* key) {
  active_ = half;
  switch (PaneKeyActionFor(kind_, key->key(), key->modifiers(), find_prompt_open())) {
    case PaneKeyAction::kSwallow:
      return true;
    case PaneKeyAction::kSwitchPanes:
      if (hooks_.switch_panes) hooks_.switch_panes();
      return true;
    case PaneKeyAction::kClose:
      if (hooks_.close) hooks_.close();
      return true;
    case PaneKeyAction::kSave:
      if (hooks_.save) hooks_.save();
      return true;
    case PaneKeyAction::kRelaunch:
      // Declined: the key is an ordinary key, which the editor has no use for.
      if (hooks_.relaunch) hooks_.relaunch();
      return true;
    case PaneKeyAction::kEditor:
      return RunEditorCommand(key);
  }
  return false;
}

bool TextPane::RunEditorCommand(QKeyEvent* key) {
  const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
  const bool ctrl = held & Qt::ControlModifier;
  const bool shift = held & Qt::ShiftModifier;
  const int code = key->key();
  if (code == Qt::Key_F3 || (ctrl && code == Qt::Key_G)) {
    FindNext(shift);
  } else if (ctrl && code == Qt::Key_F) {
    OpenFindPrompt();
  } else if (ctrl && code == Qt::Key_P) {
    ToggleSplit();
  } else if (ctrl && code == Qt::Key_O) {
    SwitchHalves();
  } else if (ctrl && code == Qt::Key_L) {
    for (QPlainTextEdit* half : halves_) half->viewport()->update();
  } else if (code == Qt::Key_Escape && held == Qt::NoModifier) {
    ClearSelectionOrClose();
  } else {
    // The other function keys have no meaning in the text; the rest is the text widget's.
    return code >= Qt::Key_F1 && code <= Qt::Key_F35;
  }
  return true;
}

void TextPane::ClearSelectionOrClose() {
  QTextCursor cursor = active_->textCursor();
  if (cursor.hasSelection()) {
    cursor.clearSelection();
    active_->setTextCursor(cursor);
  } else if (hooks_.close) {
    hooks_.close();
  }
}

void TextPane::OpenFindPrompt() {
  bottom_->SetPrompt(QStringLiteral("Find: "));
  const int left = bottom_->PromptWidth();
  prompt_->setGeometry(left, 1, std::max(bottom_->width() - left - 4, 40), bottom_->LineHeight());
  prompt_->setText(find_text_);
  prompt_->selectAll();
  prompt_->show();
  prompt_->setFocus(Qt::OtherFocusReason);
}

void TextPane::CloseFindPrompt(bool search) {
  prompt_->hide();
  bottom_->SetPrompt({});
  active_->setFocus(Qt::OtherFocusReason);
  if (!search) return;
  find_text_ = prompt_->text();
  FindNext(false);
}

void TextPane::FindNext(bool backwards) {
  if (find_text_.isEmpty()) return;
  QTextDocument::FindFlags flags;
  if (backwards) flags |= QTextDocument::FindBackward;
  if (active_->find(find_text_, flags)) {
    ShowStatus({});
    return;
  }
  // Not found before the end: go round once from the other end.
  QTextCursor cursor = active_->textCursor();
  const QTextCursor kept = cursor;
  cursor.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
  active_->setTextCursor(cursor);
  if (active_->find(find_text_, flags)) {
    ShowStatus(QStringLiteral("Search wrapped"));
    return;
  }
  active_->setTextCursor(kept);
  ShowStatus(QStringLiteral("Not found: ") + find_text_);
}

void TextPane::ToggleSplit() {
  if (split()) {
    if (active_ == halves_[1]) halves_[0]->setTextCursor(halves_[1]->textCursor());
    halves_[1]->hide();
    active_ = halves_[0];
    active_->setFocus(Qt::OtherFocusReason);
    return;
  }
  halves_[1]->setTextCursor(halves_[0]->textCursor());
  halves_[1]->show();
  const int half_height = splitter_->height() / 2;
  splitter_->setSizes({half_height, splitter_->height() - half_height});
  halves_[0]->ensureCursorVisible();
  halves_[1]->ensureCursorVisible();
}

void TextPane::SwitchHalves() {
  if (!split()) return;
  active_ = active_ == halves_[0] ? halves_[1] : halves_[0];
  active_->setFocus(Qt::OtherFocusReason);
}

}  // namespace axo::ui
