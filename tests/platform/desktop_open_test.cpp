#include "platform/desktop_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/spawn_detached.h"
#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadTextFile;
using fixtures::TempDir;

// Puts a fake "xdg-open" first in PATH that records how many arguments it got and each of them.
class FakeXdgOpen {
 public:
  FakeXdgOpen() : old_path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    std::string script = bin_.File("xdg-open");
    fixtures::WriteTextFile(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + bin_.Folder() +
                                        "record.tmp'\nmv '" + bin_.Folder() + "record.tmp' '" +
                                        bin_.Folder() + "record'\n");
    chmod(script.c_str(), 0755);
    setenv("PATH", (bin_.Folder() + ":" + old_path_).c_str(), 1);
  }
  ~FakeXdgOpen() { setenv("PATH", old_path_.c_str(), 1); }

  // What the fake got, once it has run.
  std::string WaitForRecord() {
    std::string record = bin_.File("record");
    for (int i = 0; i < 500 && !fs::exists(record); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string text = ReadTextFile(record);
    fs::remove(record);
    return text;
  }

 private:
  TempDir bin_;
  std::string old_path_;
};

TEST(DesktopOpenTest, ThePathReachesXdgOpenAsOneUnchangedArgument) {
  FakeXdgOpen fake;
  TempDir folder;
  const std::string names[] = {
      "plain.txt",
      "with space and #hash;semi.txt",
      "quote's \"double\" $(touch pwned) `touch pwned` & | > <.txt",
      "ünïcödé.txt",
  };
  for (const std::string& name : names) {
    std::string path = folder.File(name);
    ASSERT_TRUE(OpenWithDesktop(path)) << name;
    EXPECT_EQ(fake.WaitForRecord(), "1\n" + path + "\n") << name;
  }
  EXPECT_FALSE(fs::exists(folder.File("pwned")));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(DesktopOpenTest, ARelativePathIsMadeAbsoluteSoItIsNeitherOptionNorUrl) {
  FakeXdgOpen fake;
  std::string cwd = fs::current_path().string();
  for (std::string name : {"-rf", "mailto:x", "sub/file.txt"}) {
    ASSERT_TRUE(OpenWithDesktop(name));
    EXPECT_EQ(fake.WaitForRecord(), "1\n" + cwd + "/" + name + "\n") << name;
  }
  EXPECT_FALSE(OpenWithDesktop(""));
}

TEST(SpawnDetachedTest, StartsTheProgramWithItsArgumentsAndReportsAMissingOne) {
  TempDir folder;
  std::string marker = folder.File("started");
  ASSERT_TRUE(SpawnDetached("/bin/sh", {"-c", "echo \"$0\" > \"$1\"", "argument zero", marker}));
  for (int i = 0; i < 500 && ReadTextFile(marker).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ReadTextFile(marker), "argument zero\n");
  EXPECT_FALSE(SpawnDetached(folder.File("no-such-program"), {}));
}

}  // namespace
}  // namespace axo
