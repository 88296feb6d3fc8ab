#include "ui/main_menu.h"

#include <QMenu>
#include <iterator>

#include "ui/main_commands.h"

namespace axo::ui {
namespace {

struct MenuItem {
  int command;  // 0: separator
  const char* text;
  bool enabled;
};

struct MenuSpec {
  const char* title;
  const MenuItem* items;
  int count;
};

// The main window enables the library scan once it has a library, Preferences when either of its
// editors is there, and the reopening of the audio output while none plays.
constexpr MenuItem kFileItems[] = {
    {kCmdLoadTrack, "Lo&ad track...\t Ctrl+A", true},
    {kCmdRecordMix, "&Record mix\t Ctrl+Shift+R", true},
    {0, "", true},
    {kCmdExit, "E&xit\t Ctrl+Q", true},
};

constexpr MenuItem kOptionsItems[] = {
    {kCmdSystemStats, "System s&tats...\t Ctrl+G", true},
    {kCmdScanLibrary, "&Scan media library paths...", false},
    {kCmdUpdateLibrary, "&Update media library", false},
    {kCmdAnalyseLibrary, "&Analyse media library...", false},
    {kCmdMidiLearn, "&MIDI learn...", true},
    {kCmdReopenAudio, "Reopen audio &output", false},
    {0, "", true},
    {kCmdPreferences, "&Preferences...\t Ctrl+P", false},
};

constexpr MenuItem kHelpItems[] = {
    {kCmdTextFileLabel, "Text file:", false},
    {kCmdDocumentation, "&Documentation", true},
    {0, "", true},
    {kCmdAbout, "About &AXO...\t Ctrl+F1", true},
    {kCmdChangelog, "&Changelog...\t Ctrl+F2", true},
    {kCmdVersion, "&Version...\t Ctrl+F3", true},
    {kCmdKeyboardMap, "&Keyboard map\t Ctrl+K", true},
    {0, "", true},
    {kCmdOnlineLabel, "Online:", false},
    {kCmdWebsite, "Official &website", true},
    {0, "", true},
    {kCmdLicense, "&License...", true},
};

constexpr MenuSpec kMenus[] = {
    {"&FILE", kFileItems, static_cast<int>(std::size(kFileItems))},
    {"&OPTIONS", kOptionsItems, static_cast<int>(std::size(kOptionsItems))},
    {"&HELP", kHelpItems, static_cast<int>(std::size(kHelpItems))},
};

}  // namespace

void BuildMainMenu(QMenuBar& bar, const std::function<void(int)>& run) {
  for (const MenuSpec& spec : kMenus) {
    QMenu* menu = bar.addMenu(QString::fromUtf8(spec.title));
    menu->setAttribute(Qt::WA_WindowPropagation);  // the bar's colours, not the desktop's
    for (int i = 0; i < spec.count; ++i) {
      const MenuItem& item = spec.items[i];
      if (item.command == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromUtf8(item.text));
      action->setData(item.command);
      action->setEnabled(item.enabled);
      const int command = item.command;
      QObject::connect(action, &QAction::triggered, &bar, [run, command] { run(command); });
    }
  }
}

QAction* FindMenuCommand(QMenuBar& bar, int command) {
  for (QAction* top : bar.actions()) {
    if (!top->menu()) continue;
    for (QAction* action : top->menu()->actions()) {
      if (!action->isSeparator() && action->data().toInt() == command) return action;
    }
  }
  return nullptr;
}

}  // namespace axo::ui
