#include "app/main_window_factory.h"

#include <QPointer>

#include "app/library_analysis_port.h"
#include "app/render_system_port.h"
#include "library/scan_services.h"
#include "platform/thread_priority.h"
#include "plugin_host/plugin_host.h"
#include "settings_from_preferences/engine_settings_from_preferences.h"
#include "settings_from_preferences/library_settings_from_preferences.h"
#include "ui/library_window.h"
#include "ui/main_window.h"
#include "ui/window_message_boxes.h"

#ifndef AXO_WEBSITE_URL
#define AXO_WEBSITE_URL ""
#endif

namespace axo {
namespace {

EngineServices PluginHostServices(const std::shared_ptr<analysis::AnalysisService>& analysis) {
  EngineServices services;
  services.create_source = [](const char* path) { return CreateSourceForFile(path); };
  services.create_tag_reader = [](const char* path) { return CreateTagReaderForFile(path); };
  services.create_pitch_shifter = [] { return CreatePitchShifter(); };
  services.set_thread_priority = [](int level) { ApplyThreadPriorityLevel(level); };
  // A file loaded before knows its gain from the start; every whole load goes to the analysis,
  // which keeps its loudness and finds tempo and key.
  services.known_loudness = [analysis](const std::string& path) {
    return analysis->KnownLoudness(path);
  };
  services.track_loaded = [analysis](int number, const std::string& path, uint64_t generation,
                                     const LoudnessFigures& loudness) {
    analysis->TrackLoaded(number, path, generation, loudness);
  };
  return services;
}

MidiSettings MidiSettingsOf(const AppContext& context) {
  constexpr int kJackAudioSystem = 1;
  MidiSettings midi;
  midi.inputs = context.preferences.midi_inputs();
  midi.jack = context.preferences.audio_system() == kJackAudioSystem;
  midi.own_mappings = context.data_folder + "controllers/";
  midi.shipped_mappings = context.program_folder + "controllers/";
  return midi;
}

}  // namespace

MainWindowHandle CreateMainWindow(AppContext& context) { return CreateMainWindowWith(context, {}); }

MainWindowHandle CreateMainWindowWith(AppContext& context, ui::MainWindowServices services) {
  const Preferences& preferences = context.preferences;
  const std::shared_ptr<analysis::AnalysisService> analysis =
      CreatePlayerAnalysis(context.data_folder);
  // A damaged analysis.db is set aside, or one of a newer AXO is left alone: said once, here.
  const std::string store_notice = analysis->OpenStore();
  if (!store_notice.empty()) context.boxes.Show(store_notice, "Track analysis");
  auto engine = std::make_unique<RenderSystemPort>(
      EngineSettingsFromPreferences(preferences), PluginHostServices(analysis),
      [] { return CreateAudioStreamer(); }, analysis, MidiSettingsOf(context));
  ui::MainWindowSettings settings;
  settings.ask_exit = preferences.ask_exit();
  settings.audio_device_bit_depth = preferences.audio_device_bit_depth();
  settings.audio_device_samplerate = preferences.audio_device_samplerate();
  settings.preserve_current_directory = preferences.preserve_current_directory();
  settings.media_file_types = InputFileTypes();
  settings.program_folder = context.program_folder;
  settings.recordings_folder = context.data_folder + "recordings/";
  settings.website_url = AXO_WEBSITE_URL;
  settings.curses_preferences = preferences.curses_preferences();
  settings.open_preferences_in_editor = [&preferences] { preferences.OpenPreferencesInEditor(); };
  settings.secondary.text_color = preferences.text_color();
  settings.secondary.background_color = preferences.background_color();
  settings.secondary.preferences.default_file = preferences.DefaultFilePath();
  settings.secondary.preferences.user_file = preferences.UserFilePath();
  settings.secondary.preferences.right_focus = preferences.curses_right_focus();
  settings.secondary.preferences.validate = ValidatePreferencesText;
  settings.request_relaunch = [&preferences = context.preferences] {
    preferences.RequestRelaunch();
  };
  settings.files_at_start = context.files_to_load;

  QPointer<ui::MainWindow> window =
      new ui::MainWindow(std::move(engine), context.ini, context.button_skin, std::move(settings),
                         std::move(services));
  // Destroyed during its initialisation (no audio system): it deletes itself, start-up sees null.
  if (!window->Open()) return {nullptr, nullptr};
  // A child of the window's client area: it goes with the window, before the plug-ins are freed.
  library::MediaLibrarySettings library_settings = LibrarySettingsFromPreferences(
      preferences, context.data_folder + "axo.db", InputFileExtensions());
  library_settings.analysis_db_path = context.data_folder + "analysis.db";
  auto library = std::make_unique<library::MediaLibrary>(std::move(library_settings),
                                                         library::PluginHostScanServices());
  ui::MainWindow* owner = window.data();  // the library window dies with it, as its child
  auto* library_window = new ui::LibraryWindow(
      std::move(library), window->engine(), context.ini, window->client(), {},
      [owner](const std::string& path) { owner->LoadIntoCurrentTrack(path); }, context.data_folder);
  library_window->SetAnalysis(
      std::make_unique<LibraryAnalysisPort>(analysis, context.data_folder + "axo.db"));
  window->SetLibrary(library_window);
  library_window->show();
  const std::vector<std::string> unwatched = library_window->StartWatching();
  if (!unwatched.empty()) {
    std::string note = "These media library paths are not watched for changes:\n";
    for (const std::string& root : unwatched) note += "\n" + root;
    note += "\n\nUse Update media library after changing their files.";
    ui::WindowMessageBoxes(window.data()).Show(note, "Watched folders");
  }
  return {window.data(), [window](QObject* target, QEvent* event) {
            return !window.isNull() && !window->destroyed() &&
                   window->HandleKeyMessage(target, event);
          }};
}

}  // namespace axo
