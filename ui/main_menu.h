// Menu 108 of the main window. Each action carries its command number as data; the key names after
// the tab are only text, the keys themselves are bound by the main window's key handling.
#pragma once

#include <QAction>
#include <QMenuBar>
#include <functional>

namespace axo::ui {

// Fills `bar`; every item's triggered signal calls `run(command)`.
void BuildMainMenu(QMenuBar& bar, const std::function<void(int)>& run);

// The action with `command` in `bar`, or null.
QAction* FindMenuCommand(QMenuBar& bar, int command);

}  // namespace axo::ui
