// axo-tool's man page and its --help text must name the same commands and options. Commands added
// to one and not the other show up here by name, so whoever adds one knows what to write where.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "tools/session_script.h"
#include "tools/tool_arguments.h"

namespace axo::tool {
namespace {

using Names = std::set<std::string>;

// Every option named anywhere in the text: "-o", "--rate"; not "axo-tool", "0-5" or "-14".
Names OptionsIn(const std::string& text) {
  static const std::regex kOption(R"((^|[^A-Za-z0-9-])(--?[a-z][a-z0-9-]*))");
  Names names;
  for (std::sregex_iterator it(text.begin(), text.end(), kOption), end; it != end; ++it)
    names.insert((*it)[2]);
  return names;
}

// The first word of each line indented by two spaces under "Commands:", up to the next blank line.
Names HelpCommands(const std::string& help) {
  std::istringstream lines(help);
  Names names;
  bool in_commands = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Commands:") {
      in_commands = true;
    } else if (line.empty()) {
      in_commands = false;
    } else if (in_commands && line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ') {
      names.insert(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return names;
}

// The page with roff's escapes taken out: "\-" is a hyphen, "\fB" and the like switch fonts.
std::string PlainRoff(const std::string& roff) {
  static const std::regex kFont(R"(\\f[BIRP])");
  return std::regex_replace(std::regex_replace(roff, kFont, ""), std::regex(R"(\\-)"), "-");
}

// The line after each ".TP" in the section `heading` (".SH COMMANDS").
std::vector<std::string> ItemLines(const std::string& plain, const std::string& heading) {
  std::istringstream lines(plain);
  std::vector<std::string> items;
  bool in_section = false;
  bool item_follows = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH", 0) == 0) {
      in_section = line == heading;
    } else if (in_section && line == ".TP") {
      item_follows = true;
    } else if (item_follows) {
      item_follows = false;
      items.push_back(line);
    }
  }
  return items;
}

// The first word of each item line of the COMMANDS section.
Names ManCommands(const std::string& plain) {
  Names names;
  for (const std::string& line : ItemLines(plain, ".SH COMMANDS")) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (!word.empty() && word[0] == '.') words >> word;  // .B, .BI, .BR
    names.insert(word);
  }
  return names;
}

// The lower-case words of the item lines of the SESSION SCRIPTS section: the command names; the
// placeholders (FILE, DB) are upper case.
Names ManSessionCommands(const std::string& plain) {
  static const std::regex kName(R"(^[a-z][a-z-]*$)");
  static const std::regex kMarkup(R"(^\.[A-Z]+ |"|,)");
  Names names;
  for (const std::string& line : ItemLines(plain, ".SH SESSION SCRIPTS")) {
    std::istringstream words(std::regex_replace(line, kMarkup, " "));
    for (std::string word; words >> word;)
      if (std::regex_match(word, kName)) names.insert(word);
  }
  return names;
}

// The first word of each line of `axo-tool session --list-commands`.
Names ListedSessionCommands() {
  Names names;
  for (const std::string& line : SessionCommandLines())
    names.insert(line.substr(0, line.find(' ')));
  return names;
}

std::string Missing(const Names& from, const Names& in) {
  std::string missing;
  for (const std::string& name : from) {
    if (in.count(name) == 0) missing += (missing.empty() ? "" : ", ") + name;
  }
  return missing.empty() ? "nothing" : missing;
}

class ManPageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ReadWholeFile(kPage, &roff_)) << kPage; }

  static constexpr const char* kPage = AXO_TOOL_MAN_PAGE;
  std::string roff_;
};

TEST_F(ManPageTest, NamesTheSameOptionsAsHelp) {
  const Names help = OptionsIn(UsageText());
  const Names man = OptionsIn(PlainRoff(roff_));
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help, man) << "in 'axo-tool --help' but not in " << kPage << ": " << Missing(help, man)
                       << "\nin " << kPage
                       << " but not in 'axo-tool --help': " << Missing(man, help);
}

TEST_F(ManPageTest, NamesTheSameCommandsAsHelp) {
  const Names help = HelpCommands(UsageText());
  const Names man = ManCommands(PlainRoff(roff_));
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help, man) << "commands in 'axo-tool --help' but not in " << kPage
                       << "'s COMMANDS: " << Missing(help, man) << "\ncommands in " << kPage
                       << "'s COMMANDS but not in 'axo-tool --help': " << Missing(man, help);
}

TEST_F(ManPageTest, NamesEverySessionCommand) {
  const Names listed = ListedSessionCommands();
  const Names man = ManSessionCommands(PlainRoff(roff_));
  EXPECT_EQ(listed, man) << "session commands not in " << kPage
                         << "'s SESSION SCRIPTS: " << Missing(listed, man) << "\nin " << kPage
                         << " but not a session command: " << Missing(man, listed);
}

}  // namespace
}  // namespace axo::tool
