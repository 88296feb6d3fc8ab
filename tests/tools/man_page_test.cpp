// axo-tool's man page and its --help text must name the same commands and options. Commands added
// to one and not the other show up here by name, so whoever adds one knows what to write where.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/text_file.h"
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

// The first word of the line after each ".TP" in the COMMANDS section.
Names ManCommands(const std::string& plain) {
  std::istringstream lines(plain);
  Names names;
  bool in_commands = false;
  bool item_follows = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".SH", 0) == 0) {
      in_commands = line == ".SH COMMANDS";
    } else if (in_commands && line == ".TP") {
      item_follows = true;
    } else if (item_follows) {
      item_follows = false;
      std::istringstream words(line);
      std::string word;
      words >> word;
      if (!word.empty() && word[0] == '.') words >> word;  // .B, .BI, .BR
      names.insert(word);
    }
  }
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

}  // namespace
}  // namespace axo::tool
