// axo-tool: the command-line companion of AXO, over the same plug-in host, plug-ins and engine.
#include <cstdio>
#include <string>
#include <vector>

#include "axo_version.h"
#include "tools/commands.h"
#include "tools/output_file.h"
#include "tools/per_file_runner.h"
#include "tools/tool_arguments.h"
#include "tools/tool_host.h"

namespace {

using axo::tool::Command;

int Run(const axo::tool::ToolHost& host, const axo::tool::ToolArguments& arguments) {
  switch (arguments.command) {
    case Command::kPlugins:
      return axo::tool::RunPlugins(host, arguments);
    case Command::kDevices:
      return axo::tool::RunDevices(host, arguments);
    case Command::kInfo:
      return axo::tool::RunInfo(host, arguments);
    case Command::kTags:
      return axo::tool::RunTags(host, arguments);
    case Command::kDecode:
      return axo::tool::RunDecode(host, arguments);
    case Command::kLoudness:
      return axo::tool::RunLoudness(host, arguments);
    case Command::kWaveform:
      return axo::tool::RunWaveform(host, arguments);
    case Command::kRender:
      return axo::tool::RunRender(host, arguments);
    case Command::kScan:
      return axo::tool::RunScan(host, arguments);
    case Command::kLibrary:
      return axo::tool::RunLibrary(host, arguments);
    case Command::kMidi:
      return axo::tool::RunMidi(host, arguments);
    case Command::kSession:
      return axo::tool::RunSession(host, arguments);
    case Command::kAnalyze:
      return axo::tool::RunAnalyze(host, arguments);
    case Command::kSetlist:
      return axo::tool::RunSetlist(host, arguments);
  }
  return 2;
}

// Each warning line as "axo-tool: warning: ...".
void PrintWarnings(const std::string& warnings) {
  size_t start = 0;
  for (size_t end; (end = warnings.find('\n', start)) != std::string::npos; start = end + 1) {
    std::fprintf(stderr, "axo-tool: warning: %s\n", warnings.substr(start, end - start).c_str());
  }
}

// An output is written while the input is still being read, and two outputs in one file make a
// file nothing decodes.
bool OutputsConflict(const axo::tool::ToolArguments& arguments) {
  std::vector<std::string> outputs;
  for (const std::string* output : {&arguments.output, &arguments.record}) {
    if (!output->empty()) outputs.push_back(*output);
  }
  const std::string conflict = axo::tool::OutputConflict(outputs, arguments.files);
  if (conflict.empty()) return false;
  axo::tool::ReportFileError(arguments.files.empty() ? outputs.front() : arguments.files.front(),
                             conflict);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const axo::tool::ParsedArguments parsed = axo::tool::ParseArguments(args);
  switch (parsed.outcome) {
    case axo::tool::ParsedArguments::Outcome::kHelp:
      std::fputs(axo::tool::UsageText().c_str(), stdout);
      return 0;
    case axo::tool::ParsedArguments::Outcome::kVersion:
      std::printf("axo-tool (AXO) %s\n", axo::kVersion);
      return 0;
    case axo::tool::ParsedArguments::Outcome::kUsageError:
      std::fprintf(stderr, "axo-tool: %s\nTry 'axo-tool --help'.\n", parsed.error.c_str());
      return 2;
    case axo::tool::ParsedArguments::Outcome::kRun:
      break;
  }
  if (parsed.arguments.list_commands) return axo::tool::ListSessionCommands();
  if (OutputsConflict(parsed.arguments)) return 1;
  axo::tool::ToolHost host;
  std::string warnings, error;
  const bool started = host.Start(parsed.arguments, &warnings, &error);
  PrintWarnings(warnings);
  if (!started) {
    std::fprintf(stderr, "axo-tool: %s\n", error.c_str());
    return 1;
  }
  return Run(host, parsed.arguments);
}
