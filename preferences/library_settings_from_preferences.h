// The media library's settings as the preferences give them; the player's library and axo-tool's
// scan and library commands run on the same answers.
#pragma once

#include <string>

#include "library/media_library.h"
#include "preferences/preferences.h"

namespace axo {

// The file is `db_path`; the scanned extensions are ".flac" and ".mp3".
library::MediaLibrarySettings LibrarySettingsFromPreferences(const Preferences& preferences, std::string db_path);

}  // namespace axo
