#include "app/main_window_factory.h"

#include <QPointer>

#include "engine/engine_settings.h"
#include "platform/thread_priority.h"
#include "plugin_host/plugin_host.h"
#include "ui/main_window.h"
#include "ui/render_system_port.h"

namespace axo {
namespace {

EngineSettings EngineSettingsFrom(const Preferences& p) {
  EngineSettings s;
  s.sample_rate = p.audio_device_samplerate();
  s.storage_format = p.antidote_bit_depth();
  s.pre_allocate_seconds = p.antidote_pre_allocate();
  s.loudness.normalize = p.ebur128_normalization();
  s.loudness.downward_only = p.ebur128_downward_only();
  s.loudness.reference_lufs = p.ebur128_reference();
  s.loudness.mode_flags = p.ebur128_mode();
  s.buffer_ms = p.media_buffer_size();
  s.render_priority = p.render_system_priority();
  s.disk_priority = p.disk_io_priority();
  s.render_sleep_ms = p.render_system_sleepstep();
  s.disk_sleep_ms = p.disk_io_sleepstep();
  s.shift_step = p.shift_step();
  s.tempo_step = p.tempo_step();
  s.shift_altstep = p.shift_altstep();
  s.tempo_altstep = p.tempo_altstep();
  s.volume_step_db = p.volume_step();
  s.auto_eject = p.auto_eject_track();
  s.track_repeat = p.track_repeat();
  return s;
}

EngineServices PluginHostServices() {
  EngineServices services;
  services.create_source = [](const char* path) { return CreateSourceForFile(path); };
  services.create_tag_reader = [](const char* path) { return CreateTagReaderForFile(path); };
  services.create_pitch_shifter = [] { return CreatePitchShifter(); };
  services.set_thread_priority = [](int level) { ApplyThreadPriorityLevel(level); };
  return services;
}

}  // namespace

MainWindowHandle CreateMainWindow(AppContext& context) { return CreateMainWindowWith(context, {}); }

MainWindowHandle CreateMainWindowWith(AppContext& context, ui::MainWindowServices services) {
  const Preferences& preferences = context.preferences;
  auto engine = std::make_unique<ui::RenderSystemPort>(EngineSettingsFrom(preferences), PluginHostServices(),
                                                       [] { return CreateAudioStreamer(); });
  ui::MainWindowSettings settings;
  settings.ask_exit = preferences.ask_exit();
  settings.audio_device_bit_depth = preferences.audio_device_bit_depth();
  settings.audio_device_samplerate = preferences.audio_device_samplerate();
  settings.preserve_current_directory = preferences.preserve_current_directory();
  settings.program_folder = context.program_folder;

  QPointer<ui::MainWindow> window =
      new ui::MainWindow(std::move(engine), context.ini, context.button_skin, std::move(settings), std::move(services));
  // Destroyed during its initialisation (no audio system): it deletes itself, start-up sees null.
  if (!window->Open()) return {nullptr, nullptr};
  return {window.data(), [window](QObject* target, QEvent* event) {
            return !window.isNull() && !window->destroyed() && window->HandleKeyMessage(target, event);
          }};
}

}  // namespace axo
