#include "tests/tools/tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/fixtures/fixture_files.h"

extern char** environ;

namespace axo::tool::testing {
namespace {

// Everything the master side of a terminal receives until the child and its copies of the other
// side are gone.
std::string DrainTerminal(int master) {
  std::string text;
  char buffer[4096];
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 30000) <= 0) break;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the last copy of the other side is closed
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

// Runs axo-tool with stdout to a file (`stdout_path`, or one read back into `out`) and stderr to a
// file or, when `terminal` is given, to the terminal's other side, whose output it collects;
// stdin from the file `stdin_path` when one is given.
ToolRun Run(const std::vector<std::string>& args, const std::string& stdout_path,
            const std::string& data_home, const int* terminal, const std::string& stdin_path = "") {
  fixtures::TempDir dir;
  const std::string out_path = stdout_path.empty() ? dir.File("stdout") : stdout_path;
  const std::string err_path = dir.File("stderr");
  const std::string cache = "XDG_CACHE_HOME=" + dir.File("cache");
  const std::string data = "XDG_DATA_HOME=" + (data_home.empty() ? dir.File("data") : data_home);

  std::vector<std::string> words = {AXO_TOOL_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("XDG_CACHE_HOME=", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0 &&
        entry.rfind("ASAN_OPTIONS=", 0) != 0) {
      env.push_back(*e);
    }
  }
  env.push_back(const_cast<char*>(cache.c_str()));
  env.push_back(const_cast<char*>(data.c_str()));
#if defined(__SANITIZE_ADDRESS__)
  // libsoxr's OpenMP runtime, loaded with the input plug-ins, keeps an allocation that becomes
  // unreachable once the plug-ins are unloaded at exit. Memory errors are still caught.
  std::string no_leaks = "ASAN_OPTIONS=detect_leaks=0";
  env.push_back(no_leaks.data());
#endif
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stdin_path.empty())
    posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  if (terminal != nullptr) {
    posix_spawn_file_actions_adddup2(&actions, terminal[1], 2);
    posix_spawn_file_actions_addclose(&actions, terminal[0]);
    posix_spawn_file_actions_addclose(&actions, terminal[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  }
  ToolRun run;
  pid_t pid = 0;
  const bool spawned =
      posix_spawn(&pid, AXO_TOOL_PATH, &actions, nullptr, argv.data(), env.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (terminal != nullptr) {
    close(terminal[1]);
    if (spawned) run.err = DrainTerminal(terminal[0]);
    close(terminal[0]);
  }
  if (spawned) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  }
  if (stdout_path.empty()) run.out = fixtures::ReadTextFile(out_path);
  if (terminal == nullptr) run.err = fixtures::ReadTextFile(err_path);
  return run;
}

}  // namespace

std::vector<std::string> ToolRun::OutLines() const {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    if (end > start) lines.push_back(out.substr(start, end - start));
  }
  return lines;
}

std::string ExtFolder() { return AXO_TOOL_EXT_DIR "/"; }

ToolRun RunTool(const std::vector<std::string>& args, const std::string& stdout_path,
                const std::string& data_home) {
  return Run(args, stdout_path, data_home, nullptr);
}

ToolRun RunToolWithInput(const std::vector<std::string>& args, const std::string& input) {
  fixtures::TempDir dir;
  const std::string stdin_path = dir.File("stdin");
  fixtures::WriteTextFile(stdin_path, input);
  return Run(args, "", "", nullptr, stdin_path);
}

bool CanOpenTerminal() {
  int terminal[2];
  if (openpty(&terminal[0], &terminal[1], nullptr, nullptr, nullptr) != 0) return false;
  close(terminal[0]);
  close(terminal[1]);
  return true;
}

ToolRun RunToolOnTerminal(const std::vector<std::string>& args) {
  int terminal[2];
  termios raw{};
  cfmakeraw(&raw);  // the bytes exactly as written, no "\r" added before line feeds
  if (openpty(&terminal[0], &terminal[1], nullptr, &raw, nullptr) != 0) return ToolRun{};
  return Run(args, "", "", terminal);
}

}  // namespace axo::tool::testing
