#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QUrl>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "axo_version.h"
#include "midi/learn_port.h"
#include "platform/desktop_open.h"
#include "ui/build_info.h"
#include "ui/dialog_units.h"
#include "ui/load_progress_dialog.h"
#include "ui/main_commands.h"
#include "ui/main_menu.h"
#include "ui/recording_file.h"
#include "ui/window_placement.h"

namespace axo::ui {
namespace {

const QColor kWindowBackground(0x22, 0x22, 0x22);

const char* BitDepthName(int bit_depth) {
  switch (bit_depth) {
    case 0:
      return "16-bit";
    case 1:
      return "24-bit";
    case 2:
      return "32-bit";
    case 3:
      return "32-bit FP";
    default:
      return "Unknown";
  }
}

std::string DeviceErrorText(int bit_depth, double sample_rate) {
  char text[1024];
  std::snprintf(
      text, sizeof text,
      "AXO cannot open the audio device with the following settings:\n\nAudio bit depth: %s\n"
      "Audio sample rate: %d\nAudio output channels: %d\n\n"
      "Make sure that the related settings are correct in AXO preferences.",
      BitDepthName(bit_depth), static_cast<int>(sample_rate), 2);
  return text;
}

// The box of a device that did not open: the settings it was asked for, then what the output
// said of the device it tried and why it failed, then the way to try again.
std::string DeviceFailureText(int bit_depth, double sample_rate, const std::string& notice) {
  std::string text = DeviceErrorText(bit_depth, sample_rate);
  if (!notice.empty()) text += "\n\n" + notice;
  return text +
         "\n\nFiles still load; nothing is heard until the output opens. OPTIONS > Reopen audio "
         "output tries again.";
}

std::string VersionText() {
  return std::string("AXO version: ") + kVersion +
         " (x64)\n\nBuild timestamp: " + BuildTimestamp() + "\nGit commit: " + GitCommit();
}

// The menus and the boxes and dialogs the window owns share its dark look: each of them is a window
// of its own and takes it over with Qt::WA_WindowPropagation.
QPalette DarkPalette(QPalette palette) {
  const QColor text(210, 210, 210);
  const QColor disabled(112, 112, 112);
  const QColor window(0x2a, 0x2a, 0x2a);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, QColor(0x1c, 0x1c, 0x1c));
  palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Highlight, QColor(0x50, 0x50, 0xa0));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::ToolTipBase, QColor(0x33, 0x33, 0x33));
  palette.setColor(QPalette::ToolTipText, text);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, disabled);
  // The style etches disabled text with the light colour under it; on a dark menu a light etch
  // made disabled items brighter than enabled ones, so the etch takes the background's colour.
  palette.setColor(QPalette::Disabled, QPalette::Light, window);
  return palette;
}

SecondaryWindowSettings SecondaryWindowsSettingsOf(const MainWindowSettings& settings,
                                                   std::function<bool()> relaunch,
                                                   MessageBoxes* boxes,
                                                   std::function<midi::LearnPort*()> midi_learn) {
  SecondaryWindowSettings secondary = settings.secondary;
  secondary.program_folder = settings.program_folder;
  secondary.preferences.relaunch = std::move(relaunch);
  secondary.preferences.boxes = boxes;
  secondary.midi_learn = std::move(midi_learn);
  return secondary;
}

bool StartsALoad(const KeyBinding& binding) {
  return binding.action == KeyAction::kLoadLibrarySelection ||
         (binding.action == KeyAction::kCommand && binding.argument == kCmdLoadTrack);
}

// The keys that act on the decks: choosing one, and the deck controls (transport, parameters,
// ejecting).
bool IsDeckKey(const KeyBinding& binding) {
  return binding.action == KeyAction::kSelectTrack || binding.action == KeyAction::kDeck;
}

int HeldModifiers(const QKeyEvent& key) {
  const Qt::KeyboardModifiers held = key.modifiers();
  int modifiers = kNoModifier;
  if (held & Qt::ControlModifier) modifiers |= kCtrl;
  if (held & Qt::ShiftModifier) modifiers |= kShift;
  if (held & Qt::AltModifier) modifiers |= kAlt;
  return modifiers;
}

}  // namespace

// The client area: paints the window's background and reports its size changes.
class MainWindow::Client : public QWidget {
 public:
  explicit Client(MainWindow& window) : QWidget(&window), window_(window) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kWindowBackground);
    setPalette(palette);
  }

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (!window_.isMinimized()) window_.LayoutMainWindow();
  }

 private:
  MainWindow& window_;
};

MainWindow::MainWindow(std::unique_ptr<EnginePort> engine, IniStore& ini, const ButtonSkin* skin,
                       MainWindowSettings settings, MainWindowServices services)
    : engine_(std::move(engine)),
      ini_(ini),
      skin_(skin),
      settings_(std::move(settings)),
      on_destroyed_(std::move(services.on_destroyed)),
      own_boxes_(this),
      own_file_chooser_(settings_.preserve_current_directory, settings_.media_file_types),
      boxes_(services.boxes ? *services.boxes : own_boxes_),
      file_chooser_(services.file_chooser ? *services.file_chooser : own_file_chooser_),
      client_(new Client(*this)),
      secondary_windows_(this, ini,
                         SecondaryWindowsSettingsOf(
                             settings_, [this] { return RequestRelaunch(); }, services.boxes,
                             [this] { return engine_->MidiLearn(); })),
      startup_loads_(settings_.files_at_start) {
  setObjectName(QStringLiteral("axo_superhost"));
  setPalette(DarkPalette(palette()));
  setCentralWidget(client_);
  // Below this the third row would be cut off even in the compact view, with no way to reach it.
  client_->setMinimumSize(MinimumClientSize());
  resize(DialogX(309), DialogY(176));  // dialog 107's size, until the remembered placement applies
  refresh_timer_.setInterval(50);
  connect(&refresh_timer_, &QTimer::timeout, this, &MainWindow::RefreshTick);
}

MainWindow::~MainWindow() { Teardown(); }

bool MainWindow::Open() {
  setWindowTitle(QStringLiteral("AXO"));
  BuildMainMenu(*menuBar(), [this](int command) { RunCommand(command); });
  FindMenuCommand(*menuBar(), kCmdPreferences)
      ->setEnabled(settings_.curses_preferences || PreferencesInEditor());
  FindMenuCommand(*menuBar(), kCmdWebsite)->setEnabled(!settings_.website_url.empty());
  // The menu bar's right end: the master strip, what is wrong with the output, then "REC m:ss"
  // while recording.
  auto* corner = new QWidget(menuBar());
  auto* row = new QHBoxLayout(corner);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  master_strip_ = new MasterStrip(*engine_, corner);
  row->addWidget(master_strip_);
  output_indicator_ = new QLabel(corner);
  output_indicator_->setObjectName(QStringLiteral("output_indicator"));
  recording_indicator_ = new QLabel(corner);
  recording_indicator_->setObjectName(QStringLiteral("recording_indicator"));
  for (QLabel* indicator : {output_indicator_, recording_indicator_}) {
    indicator->setStyleSheet(QStringLiteral("color: #ff5050; font-weight: bold; padding: 0 8px;"));
    indicator->hide();
    row->addWidget(indicator);
  }
  menuBar()->setCornerWidget(corner, Qt::TopRightCorner);
  meter_clock_.start();
  RestorePlacement();
  for (int k = 1; k <= kTrackCount; ++k) {
    auto* panel = new TrackPanel(k, *engine_, *this, skin_, client_);
    panels_.push_back(panel);
  }
  LayoutMainWindow();
  for (TrackPanel* panel : panels_) panel->show();
  if (ini_.ReadInt("main_wnd_maximized", 0) != 0) {
    showMaximized();
  } else {
    show();
  }
  StartAudioOutput();
  if (destroyed_) return false;
  refresh_timer_.start();
  return true;
}

void MainWindow::StartAudioOutput() {
  switch (engine_->StartAudio()) {
    case AudioStart::kStarted: {
      const std::string notice = engine_->TakeAudioNotice();
      if (!notice.empty()) boxes_.Show(notice, "Headphone output");
      break;
    }
    case AudioStart::kNoAudioSystem:
      boxes_.Show("AXO cannot find a valid audio system.\nPress OK to close AXO.",
                  "Audio system error");
      Destroy();
      break;
    case AudioStart::kDeviceFailed:
      ShowDeviceFailure();
      break;
  }
}

void MainWindow::ShowDeviceFailure() {
  // The window stays without sound: files load, and the output may be opened again.
  SetOutputProblem("No audio output");
  boxes_.Show(DeviceFailureText(settings_.audio_device_bit_depth, settings_.audio_device_samplerate,
                                engine_->TakeAudioNotice()),
              "Audio device error");
}

void MainWindow::ReopenAudioOutput() {
  if (engine_->ReopenAudio() == AudioStart::kStarted) {
    SetOutputProblem("");
    const std::string notice = engine_->TakeAudioNotice();
    if (!notice.empty()) boxes_.Show(notice, "Headphone output");
    return;
  }
  ShowDeviceFailure();
}

void MainWindow::SetOutputProblem(const std::string& problem) {
  if (!output_indicator_) return;
  output_indicator_->setText(QString::fromStdString(problem));
  output_indicator_->setVisible(!problem.empty());
  if (QAction* reopen = FindMenuCommand(*menuBar(), kCmdReopenAudio))
    reopen->setEnabled(!engine_->AudioRunning());
}

void MainWindow::RestorePlacement() {
  placement_ = QRect(StoredWindowCoordinate(ini_.ReadInt("main_wnd_x", 50)),
                     StoredWindowCoordinate(ini_.ReadInt("main_wnd_y", 50)),
                     StoredWindowExtent(ini_.ReadInt("main_wnd_w", 1024)),
                     StoredWindowExtent(ini_.ReadInt("main_wnd_h", 900)));
  move(placement_.topLeft());
  resize(placement_.size());
}

void MainWindow::SavePlacement() {
  IniStore::Batch batch(ini_);
  if (isMaximized()) {
    ini_.WriteInt("main_wnd_maximized", 1);
    return;
  }
  ini_.WriteInt("main_wnd_maximized", 0);
  ini_.WriteInt("main_wnd_x", placement_.x());
  ini_.WriteInt("main_wnd_y", placement_.y());
  ini_.WriteInt("main_wnd_w", placement_.width());
  ini_.WriteInt("main_wnd_h", placement_.height());
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // Only the user's own placement counts: not while minimised, maximised or off the top-left edge.
  const Qt::WindowStates state = windowState();
  if (!isVisible() || (state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  if (pos().x() >= 0 && pos().y() >= 0) placement_.moveTopLeft(pos());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  const Qt::WindowStates state = windowState();
  if (state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  placement_ = QRect(pos(), size());
}

void MainWindow::SetLibrary(LibraryControls* library) {
  library_ = library;
  FindMenuCommand(*menuBar(), kCmdScanLibrary)->setEnabled(library != nullptr);
  FindMenuCommand(*menuBar(), kCmdAnalyseLibrary)->setEnabled(library != nullptr);
  FindMenuCommand(*menuBar(), kCmdUpdateLibrary)->setEnabled(library != nullptr);
  LayoutMainWindow();
}

void MainWindow::LayoutMainWindow() {
  const int library_height =
      library_ && !destroyed_ ? library_->HeightForRows(kLibraryRowsInSight) : 0;
  const MainLayout layout = ComputeMainLayout(client_->size(), compact_view_, library_height);
  for (size_t i = 0; i < panels_.size(); ++i) {
    panels_[i]->setGeometry(layout.panels[i]);
    panels_[i]->ApplyLayout();
  }
  if (!library_ || destroyed_) return;
  library_->Widget()->setGeometry(layout.library);
  library_->ScrollSelectionIntoView();
}

void MainWindow::ToggleCompactView() {
  compact_view_ = !compact_view_;
  QWidget* library = library_ && !destroyed_ ? library_->Widget() : nullptr;
  if (library) library->setUpdatesEnabled(false);
  LayoutMainWindow();
  if (library) {
    library->setUpdatesEnabled(true);
    library->update();
  }
}

void MainWindow::TakeMidiLibraryMotion() {
  midi::LearnPort* midi = engine_->MidiLearn();
  if (midi == nullptr || library_ == nullptr) return;
  if (const int rows = midi->Library().TakeTicks(); rows != 0) library_->MoveSelection(rows);
  if (midi->Library().TakeLoad()) library_->LoadSelectionIntoCurrentTrack();
}

void MainWindow::RefreshTick() {
  if (destroyed_) return;
  for (TrackPanel* panel : panels_) panel->Refresh();
  TakeMidiLibraryMotion();
  // The output stopped by itself: the decks stay as they are, and the menu bar says so.
  const std::string loss = engine_->TakeOutputLoss();
  if (!loss.empty()) SetOutputProblem("Audio output lost: " + loss);
  if (!load_dialog_) {
    if (std::optional<std::string> failures = startup_loads_.Step(*engine_)) {
      boxes_.Show(*failures, "Load files");
      if (destroyed_) return;
    }
  }
  std::optional<LoadFailure> failure;
  if (!startup_loads_.AwaitsResult() && (failure = engine_->TakeLoadFailure())) {
    ShowLoadFailure(*failure);
    if (destroyed_) return;
  }
  if (!load_dialog_ && engine_->HasPendingLoad()) {
    load_dialog_ = new LoadProgressDialog(*engine_, ini_, this, [this] { load_dialog_ = nullptr; });
    load_dialog_->show();
  }
  if (QAction* load = FindMenuCommand(*menuBar(), kCmdLoadTrack))
    load->setEnabled(engine_->CanLoad());
  ShowRecordingStatus();
  ShowMaster();
}

void MainWindow::ShowMaster() {
  if (!master_strip_) return;
  const MasterSnapshot master = engine_->TakeMaster();
  const double now = static_cast<double>(meter_clock_.elapsed()) / 1000.0;
  master_strip_->Refresh(master, now);
  for (TrackPanel* panel : panels_) {
    const int index = panel->track_number() - 1;
    panel->ShowLevel(master.decks[index], master.sides[index], now);
  }
}

void MainWindow::ShowRecordingStatus() {
  if (!recording_indicator_) return;
  const RecordingStatus status = engine_->Recording();
  if (status.recording && !status.error.empty()) {
    // A write failed (a full disk): the recording ends now, its file keeps what was written, and
    // the menu bar says why until the next recording starts.
    engine_->StopRecording();
    recording_stopped_ = status.error;
  }
  const QString text = QString::fromStdString(
      recording_stopped_.empty()
          ? RecordingIndicator(status.recording, status.seconds, status.overruns)
          : RecordingStoppedText(recording_stopped_));
  if (recording_indicator_->text() != text) recording_indicator_->setText(text);
  recording_indicator_->setVisible(!text.isEmpty());
}

void MainWindow::ToggleRecording() {
  if (engine_->Recording().recording) {
    const std::string reason = engine_->StopRecording();
    if (!reason.empty())
      boxes_.Show("The recording of the mix could not be finished:\n\n" + reason + ".",
                  "Record mix");
  } else {
    recording_stopped_.clear();
    std::error_code error;
    std::filesystem::create_directories(settings_.recordings_folder, error);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string path = RecordingPath(settings_.recordings_folder, local);
    std::string reason =
        error ? "cannot create " + settings_.recordings_folder + ": " + error.message()
              : engine_->StartRecording(path);
    if (!reason.empty()) boxes_.Show("AXO cannot record the mix:\n\n" + reason + ".", "Record mix");
  }
  if (!destroyed_) ShowRecordingStatus();
}

void MainWindow::LoadTrack() {
  if (!engine_->CanLoad()) return;
  const std::string path = file_chooser_.ChooseMediaFile(this, engine_->CurrentTrack());
  if (!path.empty() && !destroyed_) LoadIntoCurrentTrack(path);
}

void MainWindow::LoadIntoCurrentTrack(const std::string& path) { engine_->LoadFile(path); }

void MainWindow::ShowLoadFailure(const LoadFailure& failure) {
  const std::string details =
      "AXO cannot load this file:\n\n" + failure.path + "\n\nReason: " + failure.reason + ".";
  // The deck says it: a box would take the keyboard from every deck in the middle of a set.
  if (TrackPanel* panel = PanelOf(failure.track_number)) {
    panel->ShowMessage("Cannot load " + std::filesystem::path(failure.path).filename().string() +
                           ": " + failure.reason + ".",
                       details);
  } else {
    boxes_.Show(details, "Load track");
  }
}

TrackPanel* MainWindow::PanelOf(int track_number) const {
  if (track_number < 1 || track_number > static_cast<int>(panels_.size())) return nullptr;
  return panels_[static_cast<size_t>(track_number) - 1];
}

void MainWindow::RunCommand(int command) {
  if (destroyed_) return;
  if (IsSecondaryWindowCommand(command) &&
      (command != kCmdPreferences || settings_.curses_preferences)) {
    secondary_windows_.OpenOrFocus(command);
    return;
  }
  switch (command) {
    case kCmdLoadTrack:
      LoadTrack();
      break;
    case kCmdRecordMix:
      ToggleRecording();
      break;
    case kCmdReopenAudio:
      ReopenAudioOutput();
      break;
    case kCmdExit:
      if (ConfirmExit()) Destroy();
      break;
    case kCmdPreferences:
      if (PreferencesInEditor()) settings_.open_preferences_in_editor();
      break;
    case kCmdDocumentation:
      OpenWithDesktop(settings_.program_folder + "documentation.txt");
      break;
    case kCmdScanLibrary:
      if (library_ && boxes_.AskYesNo("Are you sure you want to scan media library paths?",
                                      "Scan media library paths")) {
        library_->StartScan();
      }
      break;
    case kCmdAnalyseLibrary:
      if (library_) library_->StartAnalysis();
      break;
    case kCmdUpdateLibrary:
      if (library_) library_->StartUpdate();
      break;
    case kCmdVersion:
      boxes_.Show(VersionText(), "Version details");
      break;
    case kCmdWebsite:
      if (!settings_.website_url.empty())
        QDesktopServices::openUrl(QUrl(QString::fromStdString(settings_.website_url)));
      break;
    default:
      // The labels do nothing.
      break;
  }
}

bool MainWindow::PreferencesInEditor() const {
  return !settings_.curses_preferences && settings_.open_preferences_in_editor != nullptr;
}

void MainWindow::ShowDetails(const std::string& text, const std::string& caption) {
  boxes_.Show(text, caption);
}

bool MainWindow::ConfirmExitWhilePlaying() {
  if (!engine_->AnyTrackPlaying()) return true;
  if (!settings_.ask_exit) return true;
  // The box belongs to this window, which the closing box activates: declined from the
  // preferences editor, that would leave the editor's keys to the decks.
  const QPointer<QWidget> asking = QApplication::focusWidget();
  if (boxes_.AskYesNo("Playback is active. Do you really want to Exit?", "Ask Exit")) return true;
  if (asking) {
    asking->window()->activateWindow();
    asking->setFocus(Qt::OtherFocusReason);
  }
  return false;
}

bool MainWindow::ConfirmExit() {
  return secondary_windows_.MayCloseAll() && ConfirmExitWhilePlaying();
}

bool MainWindow::RequestRelaunch() {
  if (destroyed_ || !ConfirmExit()) return false;
  if (settings_.request_relaunch) settings_.request_relaunch();
  Destroy();
  return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (destroyed_ || ConfirmExit()) {
    Destroy();
    event->accept();
  } else {
    event->ignore();
  }
}

void MainWindow::Destroy() {
  if (destroyed_) return;
  Teardown();
  deleteLater();
}

void MainWindow::Teardown() {
  if (destroyed_) return;
  destroyed_ = true;
  refresh_timer_.stop();
  secondary_windows_.CloseAll();
  SavePlacement();
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
  if (load_dialog_) {
    LoadProgressDialog* dialog = load_dialog_;
    load_dialog_ = nullptr;
    dialog->Dismiss();
  }
  engine_->StopAudio();
  library_ = nullptr;
  while (!panels_.empty()) {
    delete panels_.back();
    panels_.pop_back();
  }
  hide();
  if (on_destroyed_) on_destroyed_();
}

bool MainWindow::HandleKeyMessage(QObject* target, QEvent* event) {
  if (destroyed_) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(target);
  // The loading window holds the focus while a file loads; its keys are still the main window's,
  // so a playing deck can be stopped, cued or turned down meanwhile. A box of this window passes on
  // the deck keys and keeps the rest (its buttons' keys among them).
  const bool in_load_dialog = widget && load_dialog_ && widget->window() == load_dialog_;
  const bool in_own_box = widget && !in_load_dialog && IsOwnModalBox(widget->window());
  if (!widget || (widget->window() != this && !in_load_dialog && !in_own_box)) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // The headphones key is the main keyboard's slash; the keypad's divide key is a key of its own.
  if (key->key() == Qt::Key_Slash && (key->modifiers() & Qt::KeypadModifier)) return false;
  const bool key_down = type == QEvent::KeyPress;
  QWidget* search_box = library_ ? library_->SearchBox() : nullptr;
  const bool in_search_box = search_box && QApplication::focusWidget() == search_box;
  // In the search box only a few key-downs are the window's; everything else is typing.
  if (in_search_box && !key_down) return false;
  const std::optional<KeyBinding> binding =
      FindKeyBinding(in_search_box ? KeyContext::kSearchBox : KeyContext::kMainWindow,
                     TableKey(key->key(), HeldModifiers(*key), key->nativeScanCode()),
                     HeldModifiers(*key), key_down);
  if (!binding || (in_own_box && !IsDeckKey(*binding))) return false;
  // Escape stays the loading window's cancel; a second load waits until this one has ended.
  if (in_load_dialog && binding->action == KeyAction::kHideSearch) return false;
  if (load_dialog_ && StartsALoad(*binding)) return true;
  // A held key repeats its key-down; the releases Qt adds between the repeats are not releases.
  if (!key_down && key->isAutoRepeat()) return true;
  // While a button is held (a drag, a pressed panel button) the key does nothing.
  if (QGuiApplication::mouseButtons() != Qt::NoButton || QWidget::mouseGrabber()) return true;
  // A key pressed on a deck is the answer to what its panel says.
  if (key_down)
    if (TrackPanel* panel = PanelOf(engine_->CurrentTrack())) panel->DismissMessage();
  ApplyKey(*binding);
  return true;
}

bool MainWindow::IsOwnModalBox(const QWidget* window) const {
  return window != this && window->parentWidget() == this && window->isModal() &&
         qobject_cast<const QDialog*>(window) != nullptr;
}

void MainWindow::ApplyKey(const KeyBinding& binding) {
  EnginePort& engine = *engine_;
  const int argument = binding.argument;
  switch (binding.action) {
    case KeyAction::kSelectTrack:
      engine.SetCurrentTrack(argument);
      break;
    case KeyAction::kCommand:
      RunCommand(argument);
      break;
    case KeyAction::kDeck:
      if (binding.deck->first) engine.Run(*binding.deck->first);
      // Resetting the clip count clears the strip's peak holds as well.
      if (binding.deck->command.action == TrackAction::kResetClipCount && master_strip_) {
        master_strip_->ResetMeters();
      } else {
        engine.Run(binding.deck->command);
      }
      break;
    case KeyAction::kToggleCompactView:
      ToggleCompactView();
      break;
    // Without a library window its keys are taken and do nothing.
    case KeyAction::kLoadLibrarySelection:
      if (library_) library_->LoadSelectionIntoCurrentTrack();
      break;
    case KeyAction::kShowSearch:
      if (library_) library_->ShowSearch();
      break;
    case KeyAction::kHideSearch:
      if (library_) library_->HideSearch();
      break;
    case KeyAction::kRunSearch:
      if (library_) library_->RunSearch();
      break;
    case KeyAction::kSelectSearchText:
      if (library_) library_->SelectSearchText();
      break;
    case KeyAction::kAddToSetList:
      if (library_) library_->AddSelectionToSetList();
      break;
    case KeyAction::kAddTrackToSetList:
      if (library_) library_->AddCurrentTrackToSetList();
      break;
    case KeyAction::kRemoveFromSetList:
      if (library_) library_->RemoveSetListEntry();
      break;
    case KeyAction::kMoveInSetList:
      if (library_) library_->MoveSetListEntry(binding.argument);
      break;
  }
}

}  // namespace axo::ui
