// The key map, the menus and the documentation all come from, or are checked against, the key
// table the main window's key handling searches: nothing here is a second list of keys.
#include "ui/key_map.h"

#include <gtest/gtest.h>

#include <QMenuBar>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/text_file.h"
#include "ui/key_labels.h"
#include "ui/main_menu.h"

namespace axo::ui {
namespace {

using Names = std::set<std::string>;

// (key, modifiers) -> the line the key map should show, for every key-down of the main window.
std::multimap<std::pair<int, int>, std::string> TableLines() {
  std::multimap<std::pair<int, int>, std::string> lines;
  for (const KeyBinding& binding : KeyTable(KeyContext::kMainWindow)) {
    if (!binding.key_down) continue;
    const std::string prefix =
        binding.modifiers == kNoModifier ? "" : ModifierName(binding.modifiers) + ": ";
    lines.emplace(std::pair{binding.key, binding.modifiers}, prefix + BindingLabel(binding));
  }
  return lines;
}

TEST(KeyMap, EveryCapLineIsABindingOfTheTableAndEveryBindingIsOnItsCap) {
  std::multimap<std::pair<int, int>, std::string> drawn;
  Names cap_names;
  for (const KeyCap& cap : KeyMapCaps()) {
    for (const KeyCapLine& line : cap.lines)
      drawn.emplace(std::pair{cap.key, line.modifiers}, line.text);
    if (cap.key != 0) EXPECT_TRUE(cap_names.insert(cap.name).second) << cap.name << " drawn twice";
    EXPECT_LE(cap.left + cap.width, kKeyboardWidth) << cap.name;
  }
  EXPECT_EQ(drawn, TableLines());
  // The labels say something: none empty, none a bare number.
  for (const auto& [key, text] : drawn)
    EXPECT_FALSE(text.empty() || text.find("command ") == 0) << text;
}

TEST(KeyMap, MenuItemsNameTheKeyTheTableBindsToTheirCommand) {
  QMenuBar bar;
  BuildMainMenu(bar, [](int) {});
  int named = 0;
  for (QAction* top : bar.actions()) {
    for (QAction* item : top->menu()->actions()) {
      const QString text = item->text();
      const qsizetype tab = text.indexOf('\t');
      if (tab < 0) continue;
      const std::string key = text.mid(tab + 1).trimmed().toStdString();
      std::string bound;
      for (const KeyBinding& binding : KeyTable(KeyContext::kMainWindow)) {
        if (binding.action == KeyAction::kCommand && binding.argument == item->data().toInt())
          bound = BindingName(binding);
      }
      EXPECT_EQ(key, bound) << text.toStdString();
      ++named;
    }
  }
  EXPECT_GT(named, 0);
}

// Key combinations named in `text`: "Ctrl+Shift+V", "F1 ... F12" (every one between), "/"; " / "
// between two names only separates them.
Names KeyNamesIn(std::string text) {
  text = std::regex_replace(text, std::regex(" / "), " , ");
  static const std::regex kName(
      R"((^|[^A-Za-z0-9+])((?:(?:Ctrl|Shift|Alt)\+)*)(F1[0-2]|F[1-9]|Esc|Enter|Space|Backspace|Comma|Period|/|[A-Z]|[0-9])(?![A-Za-z0-9]))");
  static const std::regex kRange(
      R"(((?:(?:Ctrl|Shift|Alt)\+)*)(F?)([0-9]+) +\.\.\. +\1\2([0-9]+))");
  Names names;
  for (std::sregex_iterator it(text.begin(), text.end(), kRange), end; it != end; ++it) {
    for (int k = std::stoi((*it)[3]); k <= std::stoi((*it)[4]); ++k)
      names.insert((*it)[1].str() + (*it)[2].str() + std::to_string(k));
  }
  for (std::sregex_iterator it(text.begin(), text.end(), kName), end; it != end; ++it) {
    names.insert((*it)[2].str() + (*it)[3].str());
  }
  return names;
}

// Every key-down of both tables, as the documents write them.
Names TableNames() {
  Names names;
  for (KeyContext context : {KeyContext::kMainWindow, KeyContext::kSearchBox}) {
    for (const KeyBinding& binding : KeyTable(context)) {
      if (binding.key_down) names.insert(BindingName(binding));
    }
  }
  return names;
}

// The key column of the list under "The keyboard": each line indented by two spaces, up to the
// first gap of two spaces; the list ends at the first empty line after it began.
Names DocumentationKeys(const std::string& text) {
  std::istringstream lines(text);
  Names names;
  bool in_section = false, in_list = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "The keyboard") in_section = true;
    if (!in_section) continue;
    if (line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ') {
      in_list = true;
      const Names found = KeyNamesIn(line.substr(2, line.find("  ", 2) - 2));
      names.insert(found.begin(), found.end());
    } else if (in_list && line.empty()) {
      break;
    }
  }
  return names;
}

// The item lines of the page's KEYS section (the line after each ".TP"), roff taken out.
Names ManPageKeys(const std::string& roff) {
  std::istringstream lines(roff);
  Names names;
  bool in_keys = false, item_follows = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH", 0) == 0 || line.rfind(".SS", 0) == 0) {
      in_keys = line == ".SH KEYS";
    } else if (in_keys && line == ".TP") {
      item_follows = true;
    } else if (item_follows) {
      item_follows = false;
      line = std::regex_replace(line, std::regex(R"(^\.[A-Z]+ |"|\\-)"), "");
      const Names found = KeyNamesIn(line);
      names.insert(found.begin(), found.end());
    }
  }
  return names;
}

std::string Listed(const Names& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

TEST(KeyMap, KeyNamesAreFoundTheWayTheDocumentsWriteThem) {
  EXPECT_EQ(KeyNamesIn("X / C (hold)"), (Names{"X", "C"}));
  EXPECT_EQ(KeyNamesIn("Shift+F1 ... Shift+F3"), (Names{"Shift+F1", "Shift+F2", "Shift+F3"}));
  EXPECT_EQ(KeyNamesIn("Ctrl+L or Alt+D"), (Names{"Ctrl+L", "Alt+D"}));
  EXPECT_EQ(KeyNamesIn("/"), (Names{"/"}));
  EXPECT_EQ(KeyNamesIn("Comma / Ctrl+Period"), (Names{"Comma", "Ctrl+Period"}));
  EXPECT_EQ(KeyNamesIn("Ctrl+F1, Ctrl+F12"), (Names{"Ctrl+F1", "Ctrl+F12"}));
  EXPECT_EQ(KeyNamesIn("Ctrl+1 ... Ctrl+3"), (Names{"Ctrl+1", "Ctrl+2", "Ctrl+3"}));
  EXPECT_EQ(KeyNamesIn("1 ... 2, F2"), (Names{"1", "2", "F2"}));
}

TEST(KeyMap, DocumentationAndManPageListExactlyTheTablesKeys) {
  struct Document {
    const char* path;
    Names (*keys)(const std::string&);
  };
  const Document documents[] = {{AXO_DOCUMENTATION_TXT, DocumentationKeys},
                                {AXO_MAN_PAGE, ManPageKeys}};
  const Names table = TableNames();
  for (const Document& document : documents) {
    std::string text;
    ASSERT_TRUE(ReadWholeFile(document.path, &text)) << document.path;
    const Names listed = document.keys(text);
    Names missing, extra;
    for (const std::string& name : table)
      if (!listed.count(name)) missing.insert(name);
    for (const std::string& name : listed)
      if (!table.count(name)) extra.insert(name);
    EXPECT_TRUE(missing.empty()) << document.path << " does not list: " << Listed(missing);
    EXPECT_TRUE(extra.empty()) << document.path
                               << " lists keys the table does not bind: " << Listed(extra);
  }
}

}  // namespace
}  // namespace axo::ui
