// The engine's settings as the preferences give them; the player and axo-tool build their engines
// from the same answers.
#pragma once

#include "app/preferences/preferences.h"
#include "engine/engine_settings.h"

namespace axo {

EngineSettings EngineSettingsFromPreferences(const Preferences& preferences);

}  // namespace axo
