// Host services for driving the MP3 source directly: the device rate is the test's choice.
#pragma once

#include "plugins/common/host_services.h"

namespace axo::mp3::testing {

// Host services answering `device_rate` and the default disk and resample settings.
HostServices HostAt(double device_rate);

}  // namespace axo::mp3::testing
