// The engine's settings as the preferences give them; the player and axo-tool build their engines
// from the same answers.
#pragma once

#include "engine/engine_settings.h"
#include "preferences/preferences.h"

namespace axo {

EngineSettings EngineSettingsFromPreferences(const Preferences& preferences);

}  // namespace axo
