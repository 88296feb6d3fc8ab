#include "settings_from_preferences/library_settings_from_preferences.h"

#include "library/scan_pass.h"

namespace axo {

library::MediaLibrarySettings LibrarySettingsFromPreferences(const Preferences& preferences,
                                                             std::string db_path,
                                                             std::vector<std::string> extensions) {
  library::MediaLibrarySettings settings;
  settings.scanner.db_path = std::move(db_path);
  settings.scanner.pass.roots = preferences.media_library_paths();
  settings.scanner.pass.extensions = std::move(extensions);
  settings.scanner.pass.workers = library::DefaultScanWorkers();
  settings.scanner.pass.priority_level = preferences.disk_io_priority();
  settings.scanner.sleep_step_ms = preferences.disk_io_sleepstep();
  settings.query_limit = preferences.media_library_query_limit();
  settings.watch = preferences.media_library_watch();
  return settings;
}

}  // namespace axo
