#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core_budget.h"
#include "platform/text_file.h"
#include "tools/commands.h"
#include "tools/output_file.h"
#include "tools/per_file_runner.h"
#include "tools/session_runner.h"
#include "tools/session_script.h"

namespace axo::tool {
namespace {

// A script is a few lines a person wrote; anything this large is not one.
constexpr size_t kMaxScriptBytes = 16 << 20;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The outputs are written while the inputs are read: none may be another, nor each other. "" or
// why not.
std::string OutputClash(const ToolArguments& arguments, const SessionScript& script) {
  std::vector<std::string> outputs = {arguments.output};
  if (!arguments.record.empty()) outputs.push_back(arguments.record);
  std::vector<std::string> inputs;  // the script itself main has checked
  for (const SessionCommand& command : script.commands)
    if (command.kind == SessionCommand::Kind::kLoad) inputs.push_back(command.file);
  return OutputConflict(outputs, inputs);
}

bool ReadScript(const std::string& path, std::string* text, std::string* error) {
  *error = UnreadableReason(path);
  if (error->empty() && !ReadWholeFile(path, text, nullptr, kMaxScriptBytes))
    *error = "cannot be read, or is larger than a session script can be (16 MiB)";
  return error->empty();
}

}  // namespace

int RunSession(const ToolHost& host, const ToolArguments& arguments) {
  const std::string& path = arguments.files[0];
  std::string text, error;
  if (!ReadScript(path, &text, &error)) {
    ReportFileError(path, error);
    return 1;
  }
  const double rate = host.DeviceRate();
  SessionScript script;
  ScriptError script_error;
  if (!ParseSessionScript(text, static_cast<int>(std::lround(rate)), FolderOf(path), &script,
                          &script_error)) {
    std::fprintf(stderr, "axo-tool: %s:%d: %s\n", path.c_str(), script_error.line,
                 script_error.message.c_str());
    return 1;
  }
  error = OutputClash(arguments, script);
  if (!error.empty()) {
    ReportFileError(path, error);
    return 1;
  }
  // This thread renders and mixes: helpers for the loads and the writing take what is left.
  const CoreLease session_core = CoreBudget::Shared().Own();
  return SessionRunner(host, arguments, static_cast<int>(std::lround(rate))).Run(script);
}

int ListSessionCommands() {
  for (const std::string& line : SessionCommandLines()) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace axo::tool
