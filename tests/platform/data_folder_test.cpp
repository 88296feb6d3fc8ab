#include "platform/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

namespace fs = std::filesystem;
using fixtures::TempDir;

EnvironmentLookup Environment(std::map<std::string, std::string> variables) {
  return [variables](const char* name) -> const char* {
    auto it = variables.find(name);
    return it == variables.end() ? nullptr : it->second.c_str();
  };
}

TEST(DataFolderTest, APortableDirectoryBesideTheProgramWinsAndNothingIsCreated) {
  TempDir program;
  TempDir home;
  fs::create_directory(program.File("portable"));
  auto folder = ResolveDataFolder(program.Folder(), Environment({{"HOME", home.Folder()}}));
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(folder->path, program.Folder() + "portable/");
  EXPECT_TRUE(folder->portable);
  EXPECT_FALSE(fs::exists(home.File(".local")));
}

TEST(DataFolderTest, OnlyADirectoryNamedExactlyPortableSelectsPortableMode) {
  struct Case {
    const char* what;
    void (*make)(const std::string& program);
  };
  const Case cases[] = {
      {"a file named portable",
       [](const std::string& p) { fixtures::WriteTextFile(p + "portable", ""); }},
      {"a directory named Portable",
       [](const std::string& p) { fs::create_directory(p + "Portable"); }},
      {"a directory named portable.old",
       [](const std::string& p) { fs::create_directory(p + "portable.old"); }},
  };
  for (const Case& c : cases) {
    TempDir program;
    TempDir home;
    c.make(program.Folder());
    auto folder = ResolveDataFolder(program.Folder(), Environment({{"HOME", home.Folder()}}));
    ASSERT_TRUE(folder.has_value()) << c.what;
    EXPECT_FALSE(folder->portable) << c.what;
    EXPECT_EQ(folder->path, home.Folder() + ".local/share/AXO/") << c.what;
  }
}

TEST(DataFolderTest, ASymbolicLinkToADirectoryCountsAsTheDirectory) {
  TempDir program;
  TempDir elsewhere;
  fs::create_directory_symlink(elsewhere.Folder(), program.File("portable"));
  auto folder = ResolveDataFolder(program.Folder(), Environment({}));
  ASSERT_TRUE(folder.has_value());
  EXPECT_TRUE(folder->portable);
}

TEST(DataFolderTest, XdgDataHomeComesBeforeHomeAndEveryMissingParentIsCreated) {
  TempDir program;
  TempDir root;
  std::string xdg = root.File("deep/er/data");  // none of these exist yet
  auto folder = ResolveDataFolder(program.Folder(),
                                  Environment({{"XDG_DATA_HOME", xdg}, {"HOME", root.Folder()}}));
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(folder->path, xdg + "/AXO/");
  EXPECT_TRUE(fs::is_directory(folder->path));
}

TEST(DataFolderTest, UnusableVariablesFallBackOrFail) {
  TempDir program;
  TempDir home;
  struct Case {
    std::map<std::string, std::string> variables;
    bool found;
    std::string expected;
  };
  const Case cases[] = {
      {{{"XDG_DATA_HOME", ""}, {"HOME", home.Folder()}}, true, home.Folder() + ".local/share/AXO/"},
      {{{"XDG_DATA_HOME", "relative/dir"}, {"HOME", home.Folder()}},
       true,
       home.Folder() + ".local/share/AXO/"},
      {{{"XDG_DATA_HOME", home.Folder()}}, true, home.Folder() + "AXO/"},
      {{}, false, ""},
      {{{"HOME", ""}}, false, ""},
      {{{"HOME", "not/absolute"}, {"XDG_DATA_HOME", "also/not"}}, false, ""},
  };
  for (const Case& c : cases) {
    auto folder = ResolveDataFolder(program.Folder(), Environment(c.variables));
    ASSERT_EQ(folder.has_value(), c.found) << c.expected;
    if (folder) {
      EXPECT_EQ(folder->path, c.expected);
    }
  }
}

TEST(DataFolderTest, AFolderThatCannotBeCreatedIsStillAnswered) {
  TempDir program;
  TempDir root;
  fixtures::WriteTextFile(root.File("file"), "");  // a file where a folder would have to be
  auto folder =
      ResolveDataFolder(program.Folder(), Environment({{"XDG_DATA_HOME", root.File("file")}}));
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(folder->path, root.File("file/AXO/"));
  EXPECT_FALSE(fs::exists(folder->path));
}

}  // namespace
}  // namespace axo
