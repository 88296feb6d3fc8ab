// Starts the real program file in a temporary program folder, headless: on the offscreen platform
// AXO writes its message boxes to stderr instead of waiting for a click nobody can make.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "tests/fixtures/fixture_files.h"

namespace axo {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadTextFile;
using fixtures::TempDir;
using fixtures::WriteTextFile;

struct Outcome {
  int exit_code = -1;  // -1: killed by a signal or still running
  std::string messages;
};

// Runs program/axo with only `variables` (plus the offscreen platform) in its environment. When
// `ready_file` is given, SIGTERM is sent once it exists: the program then ends by its shutdown.
Outcome RunAxo(const std::string& program, std::map<std::string, std::string> variables,
               const std::string& ready_file = "") {
  variables["QT_QPA_PLATFORM"] = "offscreen";
  variables["XDG_RUNTIME_DIR"] = program + "runtime";
  fs::create_directories(program + "runtime");
  fs::permissions(program + "runtime", fs::perms::owner_all);
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::string binary = program + "axo";
  std::string stderr_path = program + "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  char* argv[] = {binary.data(), nullptr};
  pid_t child = 0;
  Outcome outcome;
  int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return outcome;

  int status = 0;
  bool ended = false;
  bool terminated = false;
  for (int i = 0; i < 1500 && !ended; ++i) {  // 15 s
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended && !terminated && !ready_file.empty() && fs::exists(ready_file)) {
      kill(child, SIGTERM);
      terminated = true;
    }
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  } else if (WIFEXITED(status)) {
    outcome.exit_code = WEXITSTATUS(status);
  }
  outcome.messages = ReadTextFile(stderr_path);
  return outcome;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class AxoBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(AXO_PROGRAM_FILE, program_.File("axo"));
    fs::create_directory(program_.File("ext"));
  }
  void AddPlugin() { fs::copy_file(AXO_TEST_ACCEPTING_PLUGIN, program_.File("ext/test.so")); }

  TempDir program_;
  TempDir home_;
};

TEST_F(AxoBinaryTest, WithoutPluginsItShowsWhyAndEndsWithOne) {
  Outcome outcome = RunAxo(program_.Folder(), {{"HOME", home_.Folder()}});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_NE(outcome.messages.find("AXO message box: Plugin error\n"
                                  "AXO could not find any plugin. Press OK to exit AXO.\n"),
            std::string::npos)
      << outcome.messages;
}

TEST_F(AxoBinaryTest, WithoutAnyDataFolderItEndsWithOne) {
  AddPlugin();
  Outcome outcome = RunAxo(program_.Folder(), {});
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_NE(outcome.messages.find("AXO message box: AXO error\nAXO cannot retrieve user's roaming "
                                  "directory. Press OK to exit AXO.\n"),
            std::string::npos)
      << outcome.messages;
}

TEST_F(AxoBinaryTest, BothPreferenceFilesBrokenEndWithZeroAfterOneBox) {
  AddPlugin();
  fs::create_directories(program_.File("portable/preferences-default.txt"));
  WriteTextFile(program_.File("portable/preferences.txt"), "{ broken");
  Outcome outcome = RunAxo(program_.Folder(), {{"HOME", home_.Folder()}});
  EXPECT_EQ(outcome.exit_code, 0);
  EXPECT_EQ(Count(outcome.messages, "AXO message box: "), 1u) << outcome.messages;
  EXPECT_NE(outcome.messages.find("AXO message box: AXO: preferences parse error found\n"
                                  "Parse error before: "),
            std::string::npos)
      << outcome.messages;
}

// The real main window destroys itself during its own initialisation, before the message loop
// runs; the program must still end, normally.
TEST_F(AxoBinaryTest, WithoutAnAudioSystemTheWindowGoesAndTheProgramEndsWithZero) {
  // Registers only a "tag" record and refuses: nothing answers to "audio_streamer".
  fs::copy_file(AXO_TEST_REFUSING_PLUGIN, program_.File("ext/refuses.so"));
  Outcome outcome = RunAxo(program_.Folder(), {{"HOME", home_.Folder()}});
  EXPECT_EQ(outcome.exit_code, 0) << outcome.messages;
  EXPECT_EQ(Count(outcome.messages, "AXO message box: "), 2u) << outcome.messages;
  EXPECT_NE(outcome.messages.find("AXO message box: Plugin error\n"
                                  "AXO could not load the following plugin:\n\nrefuses.so\n\n"
                                  "Press OK to continue with limited functionality.\n"),
            std::string::npos)
      << outcome.messages;
  EXPECT_NE(
      outcome.messages.find("AXO message box: Audio system error\n"
                            "AXO cannot find a valid audio system.\nPress OK to close AXO.\n"),
      std::string::npos)
      << outcome.messages;
}

TEST_F(AxoBinaryTest, PortableAndXdgModesWriteTheirOwnFolderAndEndCleanlyOnSigterm) {
  AddPlugin();
  struct Case {
    const char* what;
    bool portable;
    std::map<std::string, std::string> variables;
    std::string data_folder;
    std::string untouched;
  };
  TempDir xdg;
  const Case cases[] = {
      {"portable",
       true,
       {{"HOME", home_.Folder()}, {"XDG_DATA_HOME", xdg.Folder()}},
       program_.File("portable/"),
       xdg.Folder() + "AXO"},
      {"XDG_DATA_HOME",
       false,
       {{"HOME", home_.Folder()}, {"XDG_DATA_HOME", xdg.File("deep/data")}},
       xdg.File("deep/data/AXO/"),
       home_.File(".local")},
      {"HOME",
       false,
       {{"HOME", home_.Folder()}},
       home_.File(".local/share/AXO/"),
       xdg.Folder() + "AXO"},
  };
  for (const Case& c : cases) {
    if (c.portable) fs::create_directory(program_.File("portable"));
    Outcome outcome =
        RunAxo(program_.Folder(), c.variables, c.data_folder + "preferences-default.txt");
    EXPECT_EQ(outcome.exit_code, 0) << c.what << "\n" << outcome.messages;
    EXPECT_EQ(Count(outcome.messages, "AXO message box: "), 0u) << c.what << outcome.messages;
    EXPECT_TRUE(fs::exists(c.data_folder + "preferences.txt")) << c.what;
    EXPECT_FALSE(fs::exists(c.untouched)) << c.what;
    if (c.portable) fs::remove_all(program_.File("portable"));
  }
}

}  // namespace
}  // namespace axo
