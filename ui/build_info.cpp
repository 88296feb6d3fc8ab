#include "ui/build_info.h"

#ifndef AXO_GIT_COMMIT
#define AXO_GIT_COMMIT "0000000000000000000000000000000000000000"
#endif

namespace axo::ui {

std::string BuildTimestamp() { return std::string(__DATE__) + " " + __TIME__; }

std::string GitCommit() { return AXO_GIT_COMMIT; }

}  // namespace axo::ui
