// SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C, a closed terminal) end AXO through its normal
// shutdown, so windows save their positions and plug-ins are unloaded in order.
#pragma once

#include <functional>

namespace axo {

// Installs the handlers once per process; `quit` runs on the user-interface thread.
void QuitOnTerminationSignals(std::function<void()> quit);

}  // namespace axo
