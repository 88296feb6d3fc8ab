// What the build knows about itself: shown by the Version box and the about window's credits.
#pragma once

#include <string>

namespace axo::ui {

// The compiler's date and time, as in "Jan  2 2025 00:02:00".
std::string BuildTimestamp();
// The 40-hexadecimal-digit revision the build was made from (zeros when unknown).
std::string GitCommit();

}  // namespace axo::ui
