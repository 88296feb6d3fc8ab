// Runs the real axo-tool binary, built beside the plug-ins it loads, and collects what it printed.
#pragma once

#include <string>
#include <vector>

namespace axo::tool::testing {

struct ToolRun {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
  // The non-empty lines of `out`.
  std::vector<std::string> OutLines() const;
};

// Runs axo-tool with `args` (argv, no shell); its stderr is a file, never a terminal, and its
// frame-index cache lives in a temporary folder. Its stdout goes to `stdout_path` when one is
// given (and `out` stays empty), else into `out`. Its XDG_DATA_HOME is `data_home`, or an empty
// temporary folder: the player's files of whoever runs the tests are never read or written.
ToolRun RunTool(const std::vector<std::string>& args, const std::string& stdout_path = "",
                const std::string& data_home = "");

// The same with `input` on its stdin.
ToolRun RunToolWithInput(const std::vector<std::string>& args, const std::string& input);

// The same with stderr a terminal; `err` is what the terminal received.
ToolRun RunToolOnTerminal(const std::vector<std::string>& args);
// Whether this machine can give RunToolOnTerminal a terminal.
bool CanOpenTerminal();

// The folder of the plug-ins axo-tool loads, ending in "/".
std::string ExtFolder();

}  // namespace axo::tool::testing
