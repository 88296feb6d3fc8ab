// One track's panel: number, title, artist, time, two waveform views, status and loudness lines and
// six buttons. It reads a TrackSnapshot on every refresh and acts only through EnginePort commands.
#pragma once

#include <QFont>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <optional>
#include <string>

#include "engine/master_snapshot.h"
#include "ui/engine_port.h"
#include "ui/level_display.h"
#include "ui/panel_geometry.h"

class QMenu;

namespace axo::ui {

class ButtonSkin;
class OverviewWaveformView;
class ScrollingWaveformView;

// What a panel asks of the window that holds it.
class PanelHost {
 public:
  virtual ~PanelHost() = default;
  virtual void RunCommand(int command) = 0;
  virtual void ShowDetails(const std::string& text, const std::string& caption) = 0;
};

// Fills `menu` with the track context menu, its items greyed for the state of `view`; each action
// carries its command number.
void BuildTrackMenu(QMenu& menu, const TrackSnapshot& view);

class TrackPanel : public QWidget {
 public:
  // `skin` may be null (plain buttons); it outlives the panel.
  TrackPanel(int track_number, EnginePort& engine, PanelHost& host, const ButtonSkin* skin,
             QWidget* parent);

  int track_number() const { return track_number_; }
  void Refresh();
  // The deck's meter reading and crossfader side of this refresh, taken at `now` seconds.
  void ShowLevel(const LevelReading& reading, CrossfaderSide side, double now);
  void ApplyLayout();

  // A message about this deck (a file that did not load, a file cut short) in place of its status
  // and loudness lines, or of its artist line where the panel is too low for them. It stays until
  // DismissMessage: the next load into the deck, a key while the deck is current, a click on the
  // panel. `details`, the whole story (a path in full), is its tooltip; "" for the text itself.
  void ShowMessage(const std::string& text, const std::string& details = {});
  void DismissMessage();
  const QString& message() const { return message_; }
  // The message as drawn, one entry per line.
  QStringList message_lines() const;

  // For tests and the screenshot: the state as drawn.
  QString label_text(PanelLabel label) const { return labels_[label].text; }
  bool label_visible(PanelLabel label) const { return labels_[label].visible; }
  QColor label_colour(PanelLabel label) const { return labels_[label].colour; }
  bool button_enabled(PanelButtonId id) const { return buttons_[id].enabled; }
  bool button_checked(PanelButtonId id) const { return buttons_[id].checked; }
  bool button_visible(PanelButtonId id) const { return buttons_[id].visible; }
  const PanelGeometry& panel_geometry() const { return geometry_; }
  const LevelDisplay& level() const { return level_; }
  CrossfaderSide crossfader_side() const { return side_; }
  ScrollingWaveformView* scrolling_view() const { return scrolling_; }
  OverviewWaveformView* overview_view() const { return overview_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  struct Label {
    QString text;
    QColor colour;
    bool visible = true;
  };
  struct Button {
    QString text;
    bool enabled = false;
    bool checked = false;
    bool visible = true;
  };

  void SetLabel(PanelLabel label, const std::string& text);
  void SetButton(PanelButtonId id, bool enabled, bool checked);
  void PressButton(PanelButtonId id);
  void ReleaseButton(PanelButtonId id);
  int ButtonAt(const QPoint& point) const;
  void DrawButton(QPainter& painter, PanelButtonId id) const;
  // Where the beat mark lights under the track number.
  QRect BeatMarkRect() const;
  void DrawCrossfaderSide(QPainter& painter) const;
  // Where a label is drawn: the tempo and key give way to the crossfader side in the top row.
  QRect LabelRect(int label) const;
  void RunTrackMenu(const QPoint& global_position);
  // Where the message goes, and how many lines it has there.
  QRect MessageRect() const;
  int MessageLineCount() const;
  // A finished load brings its own note, or clears the message of the load before.
  void NoteLoad();

  const int track_number_;
  EnginePort& engine_;
  PanelHost& host_;
  const ButtonSkin* skin_;
  QFont small_font_;
  QFont large_font_;
  QFont button_font_;
  std::array<Label, kLabelCount> labels_;
  std::array<Button, kButtonCount> buttons_;
  PanelGeometry geometry_;
  ScrollingWaveformView* scrolling_;
  OverviewWaveformView* overview_;
  TrackSnapshot view_;
  QString message_;
  uint64_t noted_generation_ = 0;  // the last load NoteLoad looked at
  LevelDisplay level_;
  CrossfaderSide side_ = CrossfaderSide::kNone;
  QRect side_rect_;  // "A" or "B" just right of the track number's text
  int pressed_button_ = -1;
  int hovered_button_ = -1;
  // Where the pointer is over the panel's own surface, from its moves (asking the display server on
  // every refresh would cost a round trip per panel and tick).
  std::optional<QPoint> pointer_;
  QRegion dirty_;
  bool on_beat_ = false;  // the beat mark is lit: OnBeat
};

}  // namespace axo::ui
