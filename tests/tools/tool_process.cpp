#include "tests/tools/tool_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/fixtures/fixture_files.h"

extern char** environ;

namespace axo::tool::testing {
namespace {

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> bytes = fixtures::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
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

ToolRun RunTool(const std::vector<std::string>& args) {
  fixtures::TempDir dir;
  const std::string out_path = dir.File("stdout"), err_path = dir.File("stderr");
  const std::string cache = "XDG_CACHE_HOME=" + dir.File("cache");

  std::vector<std::string> words = {AXO_TOOL_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("XDG_CACHE_HOME=", 0) != 0 && entry.rfind("ASAN_OPTIONS=", 0) != 0) {
      env.push_back(*e);
    }
  }
  env.push_back(const_cast<char*>(cache.c_str()));
#if defined(__SANITIZE_ADDRESS__)
  // libsoxr's OpenMP runtime, loaded with the input plug-ins, keeps an allocation that becomes
  // unreachable once the plug-ins are unloaded at exit. Memory errors are still caught.
  std::string no_leaks = "ASAN_OPTIONS=detect_leaks=0";
  env.push_back(no_leaks.data());
#endif
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  ToolRun run;
  pid_t pid = 0;
  if (posix_spawn(&pid, AXO_TOOL_PATH, &actions, nullptr, argv.data(), env.data()) == 0) {
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = ReadText(out_path);
  run.err = ReadText(err_path);
  return run;
}

}  // namespace axo::tool::testing
