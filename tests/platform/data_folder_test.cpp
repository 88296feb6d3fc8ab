#include "platform/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "tests/platform/temp_folder.h"

namespace axo {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

EnvironmentLookup Environment(std::map<std::string, std::string> variables) {
  return [variables](const char* name) -> const char* {
    auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  };
}

TEST(DataFolderTest, APortableDirectoryBesideTheProgramWinsAndNothingIsCreated) {
  TempFolder program;
  TempFolder home;
  fs::create_directory(program / "portable");
  auto folder = ResolveDataFolder(program.path(), Environment({{"HOME", home.path()}}));
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(folder->path, program.path() + "portable/");
  EXPECT_TRUE(folder->portable);
  EXPECT_FALSE(fs::exists(home / ".local"));
}

TEST(DataFolderTest, OnlyADirectoryNamedExactlyPortableSelectsPortableMode) {
  struct Case {
    const char* what;
    void (*make)(const std::string& program);
  };
  const Case cases[] = {
      {"a file named portable", [](const std::string& p) { testing::WriteFile(p + "portable", ""); }},
      {"a directory named Portable", [](const std::string& p) { fs::create_directory(p + "Portable"); }},
      {"a directory named portable.old",
       [](const std::string& p) { fs::create_directory(p + "portable.old"); }},
  };
  for (const Case& c : cases) {
    TempFolder program;
    TempFolder home;
    c.make(program.path());
    auto folder = ResolveDataFolder(program.path(), Environment({{"HOME", home.path()}}));
    ASSERT_TRUE(folder.has_value()) << c.what;
    EXPECT_FALSE(folder->portable) << c.what;
    EXPECT_EQ(folder->path, home.path() + ".local/share/AXO/") << c.what;
  }
}

TEST(DataFolderTest, ASymbolicLinkToADirectoryCountsAsTheDirectory) {
  TempFolder program;
  TempFolder elsewhere;
  fs::create_directory_symlink(elsewhere.path(), program / "portable");
  auto folder = ResolveDataFolder(program.path(), Environment({}));
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(folder->portable);
}

TEST(DataFolderTest, XdgDataHomeComesBeforeHomeAndEveryMissingParentIsCreated) {
  TempFolder program;
  TempFolder root;
  std::string xdg = root / "deep/er/data";  // none of these exist yet
  auto folder = ResolveDataFolder(program.path(),
                                  Environment({{"XDG_DATA_HOME", xdg}, {"HOME", root.path()}}));
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(folder->path, xdg + "/AXO/");
  EXPECT_TRUE(fs::is_directory(folder->path));
}

TEST(DataFolderTest, UnusableVariablesFallBackOrFail) {
  TempFolder program;
  TempFolder home;
  struct Case {
    std::map<std::string, std::string> variables;
    bool found;
    std::string expected;
  };
  const Case cases[] = {
      {{{"XDG_DATA_HOME", ""}, {"HOME", home.path()}}, true, home.path() + ".local/share/AXO/"},
      {{{"XDG_DATA_HOME", "relative/dir"}, {"HOME", home.path()}}, true,
       home.path() + ".local/share/AXO/"},
      {{{"XDG_DATA_HOME", home.path()}}, true, home.path() + "AXO/"},
      {{}, false, ""},
      {{{"HOME", ""}}, false, ""},
      {{{"HOME", "not/absolute"}, {"XDG_DATA_HOME", "also/not"}}, false, ""},
  };
  for (const Case& c : cases) {
    auto folder = ResolveDataFolder(program.path(), Environment(c.variables));
    ASSERT_EQ(folder.has_value(), c.found) << c.expected;
    if (folder) {
      EXPECT_EQ(folder->path, c.expected);
    }
  }
}

TEST(DataFolderTest, AFolderThatCannotBeCreatedIsStillAnswered) {
  TempFolder program;
  TempFolder root;
  testing::WriteFile(root / "file", "");  // a file where a folder would have to be
  auto folder = ResolveDataFolder(program.path(), Environment({{"XDG_DATA_HOME", root / "file"}}));
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(folder->path, root / "file/AXO/");
  EXPECT_FALSE(fs::exists(folder->path));
}

}  // namespace
}  // namespace axo
