// What the plug-in host answers plug-ins, as the preferences give it; the player and axo-tool hand
// their plug-ins the same answers.
#pragma once

#include "plugin_host/host_settings.h"
#include "preferences/preferences.h"

namespace axo {

HostSettings HostSettingsFromPreferences(const Preferences& preferences);

}  // namespace axo
