// The media library's settings as the preferences give them; the player's library and axo-tool's
// scan and library commands run on the same answers.
#pragma once

#include <string>
#include <vector>

#include "library/media_library.h"
#include "preferences/preferences.h"

namespace axo {

// The file is `db_path`; the scan takes the files of `extensions` (".flac", compared ignoring ASCII
// case): the ones the loaded input plug-ins open.
library::MediaLibrarySettings LibrarySettingsFromPreferences(const Preferences& preferences,
                                                             std::string db_path,
                                                             std::vector<std::string> extensions);

}  // namespace axo
