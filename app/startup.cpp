#include "app/startup.h"

#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <optional>

#include "app/key_event_filter.h"
#include "app/termination_signals.h"
#include "platform/ini_store.h"
#include "platform/stale_temporaries.h"
#include "platform/utf8_text.h"
#include "plugin_host/plugin_host.h"
#include "preferences/preferences.h"
#include "settings_from_preferences/host_settings_from_preferences.h"

namespace axo {
namespace {

constexpr size_t kMaxParseErrorBox = 512;

// Posted, not called: a quit asked for before the loop runs (a main window destroyed during its
// own initialisation) must still end the loop once it starts.
void PostQuit() { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); }

// True when a document was loaded; false when both files failed (after the one box).
bool LoadPreferenceFiles(Preferences& preferences, MessageBoxes& boxes) {
  preferences.WriteDefaultPreferenceFiles();
  if (preferences.LoadPreferences(PreferencesFile::kUser)) return true;
  std::string text = preferences.parse_error() + "\nin " + preferences.UserFilePath() +
                     "\n\nPress OK to try load the default file:\n\n" +
                     preferences.DefaultFilePath();
  boxes.Show(TruncateUtf8(text, kMaxParseErrorBox), "AXO: preferences parse error found");
  return preferences.LoadPreferences(PreferencesFile::kDefault);
}

// Runs the main window and the message loop; returns when the loop has ended and the main window
// is gone.
void RunMainWindow(AppContext& context, const MainWindowFactory& create_main_window) {
  KeyEventFilter key_filter;
  qApp->installEventFilter(&key_filter);

  MainWindowHandle handle = create_main_window(context);
  QPointer<QWidget> window = handle.window;
  if (window.isNull()) {
    PostQuit();
  } else {
    QObject::connect(window, &QObject::destroyed, qApp, [] { PostQuit(); });
    key_filter.SetHandler(
        [&window, handler = handle.handle_key_message](QObject* target, QEvent* event) {
          return !window.isNull() && handler && handler(target, event);
        });
  }

  QApplication::exec();

  qApp->removeEventFilter(&key_filter);
  // A second quit asked for while the first one ended the loop has nothing left to end.
  QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall);
  // The Exit command and closing delete the window themselves; anything else left is deleted here,
  // which runs its own teardown (engine threads ended, audio output closed).
  delete window.data();
  // Windows deleted with deleteLater during the loop's last pass go now, before the plug-ins.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each one is a whole copy of the file an interrupted write was to replace.
void RemoveStaleDataFolderTemporaries(const std::string& data_folder) {
  RemoveStaleTemporaries(data_folder, [](std::string_view base) {
    return base == "axo.ini" || base == "preferences.txt" || base == "preferences-default.txt";
  });
}

}  // namespace

int RunStartup(const StartupEnvironment& environment) {
  MessageBoxes& boxes = *environment.boxes;
  QApplication::setQuitOnLastWindowClosed(false);  // only the main window's end ends AXO
  QuitOnTerminationSignals([] { PostQuit(); });

  const std::string& program_folder = environment.program_folder;
  std::optional<DataFolder> data_folder =
      ResolveDataFolder(program_folder, environment.environment);
  if (!data_folder) {
    boxes.Show("AXO cannot retrieve user's roaming directory. Press OK to exit AXO.", "AXO error");
    return 1;
  }
  RemoveStaleDataFolderTemporaries(data_folder->path);
  IniStore ini(data_folder->path + "axo" + ".ini");

  bool relaunch = false;
  {
    Preferences preferences(data_folder->path);
    if (!LoadPreferenceFiles(preferences, boxes)) return 0;

    SetHostSettings(HostSettingsFromPreferences(preferences));
    if (!LoadPlugins(program_folder, boxes)) {
      UnloadPlugins();
      SetHostSettings(HostSettings{});
      return 1;
    }

    const std::optional<ui::ButtonSkin> skin =
        ui::ButtonSkin::LoadFile(program_folder + "skin/mask/button.png");
    AppContext context{
        program_folder, data_folder->path,       preferences,        ini,
        boxes,          skin ? &*skin : nullptr, [] { PostQuit(); }, environment.files_to_load};
    RunMainWindow(context, environment.create_main_window);

    UnloadPlugins();
    SetHostSettings(HostSettings{});
    relaunch = preferences.relaunch_requested();
  }
  // The file name is fixed: it does not follow the name this process was started under.
  if (relaunch && environment.relaunch) environment.relaunch(program_folder + "axo");
  return 0;
}

}  // namespace axo
