// The main window: twelve track panels in four columns and three rows, the menu bar, the 50 ms
// refresh, the keyboard, the audio output's start and the ordered teardown.
//
// The window ends itself (Exit, a confirmed close, no audio system): Destroy() runs the teardown
// at once and leaves the deletion to the event loop, after telling its owner to forget it, so no
// handler further up the stack ever meets a deleted window.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ini_store.h"
#include "platform/message_box.h"
#include "ui/engine_port.h"
#include "ui/file_chooser.h"
#include "ui/key_bindings.h"
#include "ui/library_controls.h"
#include "ui/main_layout.h"
#include "ui/master_strip.h"
#include "ui/secondary_windows.h"
#include "ui/startup_loads.h"
#include "ui/track_panel.h"
#include "ui/window_message_boxes.h"

namespace axo::ui {

class ButtonSkin;
class LoadProgressDialog;

struct MainWindowSettings {
  bool ask_exit = false;
  int audio_device_bit_depth = 0;
  double audio_device_samplerate = 44100.0;
  bool preserve_current_directory = false;
  std::vector<InputFileType> media_file_types;  // the open-file dialog's filters
  std::string program_folder;                   // ends in "/"
  std::string recordings_folder;                // ends in "/"; made when the first recording starts
  std::string website_url;  // the product page; "" when the build names none (the item is disabled)
  // With the built-in preferences window off, Preferences opens the file in the desktop's editor.
  bool curses_preferences = true;
  std::function<void()> open_preferences_in_editor;
  // The secondary windows' colours and preference files; their program folder is the one above.
  SecondaryWindowSettings secondary;
  // Sets the relaunch flag; the preferences editor's Ctrl+F12 calls it just before the window ends.
  std::function<void()> request_relaunch;
  // Loaded into F1, F2, ... one after the other once the window is shown.
  std::vector<std::string> files_at_start;
};

// Parts the program supplies; tests hand in recording ones. Null members take the real ones.
struct MainWindowServices {
  MessageBoxes* boxes = nullptr;  // boxes owned by the main window
  FileChooser* file_chooser = nullptr;
  std::function<void()> on_destroyed;  // the window's teardown has run; forget the pointer
};

class MainWindow : public QMainWindow, public PanelHost {
 public:
  MainWindow(std::unique_ptr<EnginePort> engine, IniStore& ini, const ButtonSkin* skin,
             MainWindowSettings settings, MainWindowServices services);
  ~MainWindow() override;

  // Placement, panels, showing, the audio output and the timer. False when the window destroyed
  // itself because there is no audio system.
  bool Open();

  // The library window below the grid; null until there is one. It must outlive the window's
  // teardown.
  void SetLibrary(LibraryControls* library);

  // The application-wide key filter's entry: true when the event was the window's and is consumed.
  // Keys typed into the loading window count as the main window's, except Escape (its cancel) and
  // the keys that would start a second load (taken, and nothing happens); a modal box of the window
  // passes on the deck keys alone. A key pressed on a deck clears the message its panel shows.
  bool HandleKeyMessage(QObject* target, QEvent* event);

  // Every load into the current track goes through here. The file opens off this thread; one that
  // does not open is reported, at a later tick, in the panel of the track it was for, naming it
  // and the reason (its tooltip gives the whole path), and the track
  // keeps what it held.
  void LoadIntoCurrentTrack(const std::string& path);

  // The command of a menu item or key.
  void RunCommand(int command) override;
  bool CompactView() const { return compact_view_; }
  void ShowDetails(const std::string& text, const std::string& caption) override;

  // "Ask Exit" while a track plays, when the preferences ask for it. The window that had the focus
  // gets it back when the user declines.
  bool ConfirmExitWhilePlaying();
  // Before the window ends at the user's word: every secondary window may close (unsaved changes
  // are saved, discarded or keep it open) and ConfirmExitWhilePlaying agrees.
  bool ConfirmExit();
  // Ctrl+F12 in the preferences editor: when confirmed, sets the relaunch flag and ends the window.
  bool RequestRelaunch();
  void RefreshTick();
  void ToggleCompactView();
  // Teardown; once only. The object is deleted later by the event loop.
  void Destroy();
  bool destroyed() const { return destroyed_; }

  const std::vector<TrackPanel*>& panels() const { return panels_; }
  LoadProgressDialog* load_dialog() const { return load_dialog_; }
  const SecondaryWindows& secondary_windows() const { return secondary_windows_; }
  QWidget* client() const { return client_; }
  // "REC m:ss" at the right of the menu bar, hidden when not recording; why a recording stopped
  // by itself, until the next one.
  const QLabel* recording_indicator() const { return recording_indicator_; }
  MasterStrip* master_strip() const { return master_strip_; }
  // Left of it: "No audio output" or why the output was lost, hidden while the output plays.
  const QLabel* output_indicator() const { return output_indicator_; }
  EnginePort& engine() const { return *engine_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Client;

  void Teardown();
  bool PreferencesInEditor() const;
  void LayoutMainWindow();
  void RestorePlacement();
  void SavePlacement();
  void StartAudioOutput();
  void ShowDeviceFailure();
  void ReopenAudioOutput();
  // The output indicator's text, "" to hide it; the reopen entry follows the output's state.
  void SetOutputProblem(const std::string& problem);
  void ShowLoadFailure(const LoadFailure& failure);
  void LoadTrack();
  void ToggleRecording();
  void ShowRecordingStatus();
  // The master strip and the panels' meters, from one reading.
  void ShowMaster();
  void ApplyKey(const KeyBinding& binding);
  // The panel of track `track_number`, or null.
  TrackPanel* PanelOf(int track_number) const;
  // A message box or other modal dialog of this window (not the loading window).
  bool IsOwnModalBox(const QWidget* window) const;
  // What MIDI controllers did to the library since the last refresh.
  void TakeMidiLibraryMotion();

  std::unique_ptr<EnginePort> engine_;
  IniStore& ini_;
  const ButtonSkin* skin_;
  const MainWindowSettings settings_;
  std::function<void()> on_destroyed_;
  WindowMessageBoxes own_boxes_;
  DialogFileChooser own_file_chooser_;
  MessageBoxes& boxes_;
  FileChooser& file_chooser_;

  QWidget* client_;
  QLabel* recording_indicator_ = nullptr;
  MasterStrip* master_strip_ = nullptr;
  QElapsedTimer meter_clock_;
  QLabel* output_indicator_ = nullptr;
  std::string recording_stopped_;  // why the last recording ended by itself
  SecondaryWindows secondary_windows_;
  std::vector<TrackPanel*> panels_;
  QTimer refresh_timer_;
  LoadProgressDialog* load_dialog_ = nullptr;
  StartupLoads startup_loads_;
  LibraryControls* library_ = nullptr;
  QRect placement_;
  bool compact_view_ = false;
  bool destroyed_ = false;
};

}  // namespace axo::ui
