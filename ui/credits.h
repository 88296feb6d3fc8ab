// The about window's credits: AXO, its build, its developers, every component AXO links on Linux
// with its licence, the acknowledgements and the contact line.
#pragma once

#include <vector>

#include "ui/credits_roll.h"

namespace axo::ui {

std::vector<CreditsEntry> AxoCredits();

}  // namespace axo::ui
