#include "platform/stale_temporaries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/text_file.h"
#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

namespace fs = std::filesystem;

// A process id that is certainly not running: a child that has ended and been reaped.
std::string EndedProcess() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return std::to_string(child);
}

TEST(StaleTemporaries, OnlyOursOfEndedProcessesGo) {
  fixtures::TempDir folder;
  const std::string ended = EndedProcess();
  const std::string running = std::to_string(getppid());
  const std::string own = std::to_string(getpid());
  const struct {
    std::string name;
    bool removed;
  } cases[] = {
      {"a.ini.tmp." + ended + ".0", true},
      {"a.ini.tmp." + ended + ".12", true},
      {"a.ini.tmp." + running + ".0", false},  // its writer still runs
      {"a.ini.tmp." + own + ".0", false},      // this process's own
      {"b.ini.tmp." + ended + ".0", false},    // not one of ours
      {"a.ini.tmp." + ended, false},           // not a temporary's name
      {"a.ini.tmp." + ended + ".x", false},
      {"a.ini.tmp.x" + ended + ".0", false},
      {"a.ini.tmp.0.0", false},
      {"a.ini" + ended + ".0", false},
      {"a.ini", false},
  };
  for (const auto& c : cases) ASSERT_TRUE(fixtures::WriteTextFile(folder.File(c.name), "x"));
  ASSERT_EQ(mkdir(folder.File("a.ini.tmp." + ended + ".9").c_str(), 0700), 0);  // a folder stays
  int expected = 0;
  for (const auto& c : cases) expected += c.removed;
  EXPECT_EQ(RemoveStaleTemporaries(folder.Folder(),
                                   [](std::string_view base) { return base == "a.ini"; }),
            expected);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(folder.File(c.name)), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(folder.File("a.ini.tmp." + ended + ".9")));
}

TEST(StaleTemporaries, KnowsTheNamesWritersGive) {
  fixtures::TempDir folder;
  const std::string name = TemporaryNameFor(folder.File("a.ini"));
  ASSERT_TRUE(fixtures::WriteTextFile(name, "x"));
  // Renamed as if a process that has ended had written it.
  const std::string own = "." + std::to_string(getpid()) + ".";
  std::string stale = name;
  stale.replace(stale.find(own), own.size(), "." + EndedProcess() + ".");
  fs::rename(name, stale);
  EXPECT_EQ(RemoveStaleTemporaries(folder.Folder(),
                                   [](std::string_view base) { return base == "a.ini"; }),
            1);
  EXPECT_FALSE(fs::exists(stale));
}

}  // namespace
}  // namespace axo
