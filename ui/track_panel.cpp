#include "ui/track_panel.h"

#include <QContextMenuEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <span>

#include "ui/button_skin.h"
#include "ui/key_labels.h"
#include "ui/level_bars.h"
#include "ui/main_commands.h"
#include "ui/panel_text.h"
#include "ui/text_wrap.h"
#include "ui/waveform_views.h"

namespace axo::ui {
namespace {

const QColor kPanelBackground(51, 51, 51);
const QColor kText(210, 210, 210);
const QColor kDisabledText(112, 112, 112);
const QColor kTrackLabel(128, 128, 255);
const QColor kCurrentTrackLabel(255, 0, 0);
const QColor kBeatFlash(0, 110, 190);
const QColor kMessageText(255, 190, 60);
const QColor kSideA(230, 140, 40);
const QColor kSideB(60, 160, 230);

// Font heights are cell heights (ascent plus descent), as the panel's layout was drawn for them.
// Where Arial is missing, its narrower stand-in keeps the texts within their labels.
QFont ArialFont(int cell_height) {
  QFont font(QStringLiteral("Arial"));
  font.setWeight(QFont::Normal);
  const QString family = QFontInfo(font).family();
  if (!family.contains(QStringLiteral("Arial")) &&
      !family.contains(QStringLiteral("Liberation Sans"))) {
    font.setFamily(family);
    font.setStretch(QFont::SemiCondensed);
  }
  int pixels = cell_height;
  font.setPixelSize(pixels);
  while (pixels > 6 && QFontMetrics(font).height() > cell_height) font.setPixelSize(--pixels);
  return font;
}

// Labels draw one line: the loudness text's line breaks only matter in its details box.
QString OneLine(const QString& text) {
  QStringList parts = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (QString& part : parts) part = part.trimmed();
  return parts.join(QStringLiteral("  "));
}

// A text wider than its place is drawn narrower first (the status line names every setting, and
// the last ones matter as much as the first), and only cut with an ellipsis below 80 % width.
void DrawFittedText(QPainter& painter, QFont font, const QRect& rect, int align,
                    const QString& text) {
  const int advance = QFontMetrics(font).horizontalAdvance(text);
  if (advance > rect.width() && advance > 0) {
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;
    font.setStretch(std::max(stretch * 80 / 100, stretch * rect.width() / advance));
  }
  painter.setFont(font);
  painter.drawText(rect, align,
                   painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
}

constexpr const char* kButtonTexts[kButtonCount] = {"PAUSE", "<", ">", "PLAY", "STOP", "LOAD"};

// Menu 118 below its eject and load items: the transport of the panel's track, in two groups.
struct TransportItem {
  int command;
  const char* text;
  TrackAction action;
};

constexpr TransportItem kPlaybackItems[] = {
    {kCmdTrackPause, "&Pause", TrackAction::kTogglePause},
    {kCmdTrackPlay, "&Play", TrackAction::kPlay},
    {kCmdTrackStop, "&Stop", TrackAction::kStop},
};
constexpr TransportItem kRoutingItems[] = {
    {kCmdTrackHeadphones, "&Headphones", TrackAction::kToggleHeadphones},
    {kCmdTrackPlayReverse, "&Play reverse", TrackAction::kPlayReverse},
    {kCmdTrackReverse, "&Reverse playback", TrackAction::kToggleReverse},
};
constexpr std::span<const TransportItem> kTransportGroups[] = {kPlaybackItems, kRoutingItems};

// The item's text with the key that does the same after a tab, as the key table binds it.
QString WithKey(const char* text, const std::string& key) {
  QString item = QString::fromUtf8(text);
  if (!key.empty()) item += QStringLiteral("\t ") + QString::fromStdString(key);
  return item;
}

}  // namespace

void BuildTrackMenu(QMenu& menu, const TrackSnapshot& view) {
  auto add = [&menu](const QString& text, int command, bool enabled) {
    QAction* action = menu.addAction(text);
    action->setData(command);
    action->setEnabled(enabled);
  };
  add(WithKey("&Eject track", ""), kCmdEjectTrack, view.loaded && !view.playing);
  add(WithKey("Lo&ad track...", CommandKeyName(kCmdLoadTrack)), kCmdTrackLoad, !view.playing);
  for (const auto group : kTransportGroups) {
    menu.addSeparator();
    for (const TransportItem& item : group)
      add(WithKey(item.text, TrackActionKeyName(item.action)), item.command, view.loaded);
  }
}

TrackPanel::TrackPanel(int track_number, EnginePort& engine, PanelHost& host,
                       const ButtonSkin* skin, QWidget* parent)
    : QWidget(parent),
      track_number_(track_number),
      engine_(engine),
      host_(host),
      skin_(skin),
      small_font_(ArialFont(14)),
      large_font_(ArialFont(20)),
      button_font_(ArialFont(14)),
      scrolling_(new ScrollingWaveformView(track_number, engine, this)),
      overview_(new OverviewWaveformView(track_number, engine, this)) {
  setObjectName(QStringLiteral("track_superhost"));
  scrolling_->setObjectName(QStringLiteral("waveforma_superhost"));
  overview_->setObjectName(QStringLiteral("waveformb_superhost"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  for (Label& label : labels_) label.colour = kText;
  labels_[kL1Track].text = QString::fromStdString(TrackLabelText(track_number));
  labels_[kL1Track].colour = kTrackLabel;
  labels_[kL6Loudness].visible = false;
  for (int i = 0; i < kButtonCount; ++i) buttons_[i].text = QString::fromLatin1(kButtonTexts[i]);
  buttons_[kLoad].enabled = true;
  resize(kPanelBuildWidth, kPanelBuildWidth);
  ApplyLayout();
}

void TrackPanel::ApplyLayout() {
  geometry_ = ComputePanelGeometry(width(), height());
  const QRect& number = geometry_.labels[kL1Track];
  const int number_width = QFontMetrics(large_font_).horizontalAdvance(labels_[kL1Track].text);
  // Above the beat mark, which lights along the number's foot.
  side_rect_ = QRect(number.left() + number_width + 6, number.top() + 2, 15, 14);
  buttons_[kLoad].visible = geometry_.load_visible;
  scrolling_->setGeometry(geometry_.scrolling_view);
  overview_->setGeometry(geometry_.overview_view);
  scrolling_->setVisible(!geometry_.scrolling_view.isEmpty());
  overview_->setVisible(!geometry_.overview_view.isEmpty());
  update();
}

void TrackPanel::resizeEvent(QResizeEvent*) { ApplyLayout(); }

void TrackPanel::SetLabel(PanelLabel label, const std::string& text) {
  const QString value = QString::fromStdString(text);
  if (labels_[label].text == value) return;
  labels_[label].text = value;
  dirty_ += geometry_.labels[label];
}

void TrackPanel::SetButton(PanelButtonId id, bool enabled, bool checked) {
  Button& button = buttons_[id];
  if (button.enabled == enabled && button.checked == checked) return;
  button.enabled = enabled;
  button.checked = checked;
  dirty_ += geometry_.buttons[id];
}

QRect TrackPanel::MessageRect() const {
  const QRect& status = geometry_.labels[kL5Status];
  const QRect& loudness = geometry_.labels[kL6Loudness];
  if (!status.isEmpty() && !loudness.isEmpty()) return status | loudness;
  return !status.isEmpty() ? status : geometry_.labels[kL3Artist];
}

int TrackPanel::MessageLineCount() const {
  return MessageRect().height() / QFontMetrics(small_font_).height();
}

QStringList TrackPanel::message_lines() const {
  const int width = MessageRect().width();
  return WrapText(QFontMetrics(small_font_), message_, width, width,
                  std::max(MessageLineCount(), 1));
}

void TrackPanel::ShowMessage(const std::string& text, const std::string& details) {
  message_ = QString::fromStdString(text);
  setToolTip(QString::fromStdString(details.empty() ? text : details));
  dirty_ += MessageRect() | geometry_.labels[kL3Artist];
  update(dirty_);
}

void TrackPanel::DismissMessage() {
  if (message_.isEmpty()) return;
  message_.clear();
  setToolTip({});
  dirty_ += MessageRect() | geometry_.labels[kL3Artist];
  update(dirty_);
}

void TrackPanel::NoteLoad() {
  if (!view_.loaded || !view_.complete || view_.load_generation == noted_generation_) return;
  noted_generation_ = view_.load_generation;
  if (view_.load_note.empty()) return DismissMessage();
  std::string text = view_.load_note + ".";
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  ShowMessage(text, view_.path + "\n\n" + text + " AXO plays what it holds.");
}

void TrackPanel::Refresh() {
  const QColor track_colour =
      engine_.CurrentTrack() == track_number_ ? kCurrentTrackLabel : kTrackLabel;
  if (labels_[kL1Track].colour != track_colour) {
    labels_[kL1Track].colour = track_colour;
    dirty_ += geometry_.labels[kL1Track];
  }
  view_ = engine_.Snapshot(track_number_);
  NoteLoad();
  if (!view_.loaded) {
    for (PanelLabel label : {kL2Title, kL3Artist, kL4Time, kL5Status, kL6Loudness, kL7TempoKey})
      SetLabel(label, {});
    for (PanelButtonId id : {kPause, kRewind, kForward, kPlayButton, kStopButton})
      SetButton(id, false, false);
    SetButton(kLoad, true, false);
  } else {
    SetLabel(kL2Title, TitleText(view_));
    SetLabel(kL3Artist, view_.artist);
    SetLabel(kL4Time,
             TimeText(view_.position_seconds, view_.slot_exists ? view_.length_seconds : 0.0));
    SetLabel(kL5Status, StatusText(view_));
    SetLabel(kL7TempoKey, TempoLineText(view_));
    SetButton(kPause, true, view_.paused);
    SetButton(kRewind, true, view_.fast_rewind_held);
    SetButton(kForward, true, view_.fast_forward_held);
    SetButton(kPlayButton, true, view_.playing);
    SetButton(kStopButton, true, false);
    SetButton(kLoad, !view_.playing, false);
    const bool pointer_on_loudness =
        pointer_ && OnRectOrItsEdges(geometry_.labels[kL6Loudness], *pointer_);
    SetLabel(kL6Loudness, LoudnessText(view_, pointer_on_loudness));
  }
  const bool loudness_visible = !labels_[kL6Loudness].text.isEmpty();
  if (labels_[kL6Loudness].visible != loudness_visible) {
    labels_[kL6Loudness].visible = loudness_visible;
    dirty_ += geometry_.labels[kL6Loudness];
  }
  const bool on_beat = view_.loaded && OnBeat(view_);
  if (on_beat != on_beat_) {
    on_beat_ = on_beat;
    dirty_ += BeatMarkRect();
  }
  const WaveformState wave = WaveformStateOf(view_);
  scrolling_->SetState(wave);
  overview_->SetState(wave);
  // Only what changed is drawn again: on a playing deck that is the time, every tick.
  if (!dirty_.isEmpty()) {
    update(dirty_);
    dirty_ = QRegion();
  }
}

QRect TrackPanel::BeatMarkRect() const {
  // A bar under the track number, as wide as "F12".
  const QRect& number = geometry_.labels[kL1Track];
  return QRect(number.left() + 2, number.bottom() - 2, number.height() * 3 / 2, 3);
}

void TrackPanel::ShowLevel(const LevelReading& reading, CrossfaderSide side, double now) {
  const LevelDisplay before = level_;
  level_.Update(reading, now);
  // A silent deck's meter is not drawn again every tick.
  if (!level_.DrawsLike(before)) dirty_ += geometry_.level_meter;
  if (side != side_) {
    side_ = side;
    dirty_ += side_rect_;
    dirty_ += geometry_.labels[kL7TempoKey];
  }
  if (dirty_.isEmpty()) return;
  update(dirty_);
  dirty_ = QRegion();
}

void TrackPanel::DrawCrossfaderSide(QPainter& painter) const {
  if (side_ == CrossfaderSide::kNone) return;
  const QRect& r = side_rect_;
  painter.fillRect(r, side_ == CrossfaderSide::kA ? kSideA : kSideB);
  painter.setPen(kPanelBackground);
  painter.setFont(small_font_);
  painter.drawText(r, Qt::AlignCenter,
                   side_ == CrossfaderSide::kA ? QStringLiteral("A") : QStringLiteral("B"));
}

QRect TrackPanel::LabelRect(int label) const {
  QRect r = geometry_.labels[label];
  if (label == kL7TempoKey && side_ != CrossfaderSide::kNone && r.intersects(side_rect_))
    r.setLeft(std::max(r.left(), side_rect_.right() + 6));
  return r;
}

void TrackPanel::DrawButton(QPainter& painter, PanelButtonId id) const {
  const Button& button = buttons_[id];
  const QRect& r = geometry_.buttons[id];
  const bool hovered = hovered_button_ == id && button.enabled;
  const bool held = pressed_button_ == id && hovered;
  const ButtonFrame frame = FrameFor(hovered, held, button.checked);
  // Disabled buttons (an empty deck's transport) look dimmed, so idle decks read as idle at a
  // glance.
  if (skin_) {
    painter.setOpacity(button.enabled ? 1.0 : 0.55);
    skin_->Draw(painter, r, frame);
    painter.setOpacity(1.0);
  } else {
    const QColor face = frame == ButtonFrame::kPressed ? QColor(34, 34, 44)
                        : frame == ButtonFrame::kHover ? QColor(88, 88, 94)
                                                       : QColor(70, 70, 70);
    painter.fillRect(r, face);
    painter.setPen(frame == ButtonFrame::kPressed ? QColor(112, 112, 216) : QColor(22, 22, 22));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
  }
  painter.setPen(button.enabled ? kText : kDisabledText);
  // The text keeps clear of the face's rim ("PAUSE" in Arial is as wide as the whole button).
  DrawFittedText(painter, button_font_, r.adjusted(3, 0, -3, 0), Qt::AlignCenter, button.text);
}

void TrackPanel::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRegion& region = event->region();
  painter.fillRect(rect(), kPanelBackground);
  if (on_beat_) painter.fillRect(BeatMarkRect(), kBeatFlash);
  const QRect message_rect = message_.isEmpty() ? QRect() : MessageRect();
  for (int i = 0; i < kLabelCount; ++i) {
    const Label& label = labels_[i];
    const QRect r = LabelRect(i);
    if (!label.visible || label.text.isEmpty() || !region.intersects(r)) continue;
    if (message_rect.contains(r)) continue;  // the message covers it
    const bool large = i == kL1Track || i == kL4Time;
    painter.setPen(label.colour);
    int align = Qt::AlignLeft;
    if (i == kL4Time) align = geometry_.time_right_aligned ? Qt::AlignRight : Qt::AlignHCenter;
    if (i == kL5Status || i == kL6Loudness) align = Qt::AlignHCenter;
    if (i == kL7TempoKey) align = Qt::AlignRight;
    DrawFittedText(painter, large ? large_font_ : small_font_, r, align | Qt::AlignVCenter,
                   OneLine(label.text));
  }
  if (!message_rect.isEmpty() && region.intersects(message_rect)) {
    painter.setFont(small_font_);
    painter.setPen(kMessageText);
    const QStringList lines = message_lines();
    const int line_height = painter.fontMetrics().height();
    // The lines centred as a block in the place they take, as the status line is.
    int y = message_rect.top() + (message_rect.height() - lines.size() * line_height) / 2;
    for (const QString& line : lines) {
      painter.drawText(QRect(message_rect.left(), y, message_rect.width(), line_height),
                       Qt::AlignHCenter | Qt::AlignVCenter, line);
      y += line_height;
    }
  }
  if (region.intersects(geometry_.level_meter))
    DrawLevelBars(painter, geometry_.level_meter, level_);
  if (region.intersects(side_rect_)) DrawCrossfaderSide(painter);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (int i = 0; i < kButtonCount; ++i) {
    const auto id = static_cast<PanelButtonId>(i);
    if (buttons_[id].visible && region.intersects(geometry_.buttons[id])) DrawButton(painter, id);
  }
}

int TrackPanel::ButtonAt(const QPoint& point) const {
  for (int i = 0; i < kButtonCount; ++i) {
    if (buttons_[i].visible && geometry_.buttons[i].contains(point)) return i;
  }
  return -1;
}

void TrackPanel::PressButton(PanelButtonId id) {
  if (id == kRewind) engine_.Run({TrackAction::kFastRewind, 1});
  if (id == kForward) engine_.Run({TrackAction::kFastForward, 1});
}

void TrackPanel::ReleaseButton(PanelButtonId id) {
  switch (id) {
    case kPause:
      engine_.Run({TrackAction::kTogglePause});
      break;
    case kRewind:
      engine_.Run({TrackAction::kFastRewind, 0});
      break;
    case kForward:
      engine_.Run({TrackAction::kFastForward, 0});
      break;
    case kPlayButton:
      engine_.Run({TrackAction::kPlay});
      break;
    case kStopButton:
      engine_.Run({TrackAction::kStop});
      break;
    case kLoad:
      host_.RunCommand(kCmdLoadTrack);
      break;
    default:
      break;
  }
}

void TrackPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  engine_.SetCurrentTrack(track_number_);
  DismissMessage();
  const int id = ButtonAt(event->position().toPoint());
  if (id >= 0 && buttons_[id].enabled) {
    pressed_button_ = id;
    hovered_button_ = id;
    PressButton(static_cast<PanelButtonId>(id));
  }
  update();
}

void TrackPanel::enterEvent(QEnterEvent* event) { pointer_ = event->position().toPoint(); }

void TrackPanel::mouseMoveEvent(QMouseEvent* event) {
  pointer_ = event->position().toPoint();
  const int id = ButtonAt(*pointer_);
  if (id != hovered_button_) {
    hovered_button_ = id;
    update();
  }
}

void TrackPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pressed_button_ < 0) return;
  const auto id = static_cast<PanelButtonId>(pressed_button_);
  pressed_button_ = -1;
  // The release acts wherever the pointer is now.
  ReleaseButton(id);
  update();
}

void TrackPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The double-click's own first press has made this the current track already.
  engine_.SetCurrentTrack(track_number_);
  if (labels_[kL6Loudness].visible &&
      geometry_.labels[kL6Loudness].contains(event->position().toPoint())) {
    // The pointer is on the label, so its text is the one with the detail lines.
    host_.ShowDetails(LoudnessText(view_, true),
                      "EBU R128 details (F" + std::to_string(engine_.CurrentTrack()) + ")");
    return;
  }
  const int id = ButtonAt(event->position().toPoint());  // a quick second click is another press
  if (id >= 0 && buttons_[id].enabled) {
    pressed_button_ = id;
    PressButton(static_cast<PanelButtonId>(id));
  }
}

void TrackPanel::leaveEvent(QEvent*) {
  pointer_.reset();
  if (hovered_button_ < 0) return;
  hovered_button_ = -1;
  update();
}

void TrackPanel::contextMenuEvent(QContextMenuEvent* event) {
  if (!geometry_.labels[kL1Track].contains(event->pos())) return;
  engine_.SetCurrentTrack(track_number_);
  RunTrackMenu(event->globalPos());
}

void TrackPanel::RunTrackMenu(const QPoint& global_position) {
  const TrackSnapshot view = engine_.Snapshot(track_number_);
  QMenu menu(this);
  menu.setAttribute(Qt::WA_WindowPropagation);  // the panel's colours, not the desktop's
  BuildTrackMenu(menu, view);
  const QAction* chosen = menu.exec(global_position);
  if (!chosen) return;
  const int command = chosen->data().toInt();
  if (command == kCmdEjectTrack) return engine_.Eject(track_number_);
  if (command == kCmdTrackLoad) return host_.RunCommand(kCmdLoadTrack);
  for (const auto group : kTransportGroups) {
    for (const TransportItem& item : group)
      if (item.command == command) engine_.Run({item.action});
  }
}

}  // namespace axo::ui
