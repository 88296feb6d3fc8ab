#include "tools/commands.h"
#include "tools/json_line.h"
#include "tools/per_file_runner.h"

namespace axo::tool {

int RunInfo(const ToolHost& host, const ToolArguments& arguments) {
  return RunForEachFile(arguments.files, CoreCount(), [&](const std::string& path, const auto&) {
    std::string error;
    const SourcePtr source = host.OpenSourceForFacts(path, &error);
    if (!source) return JobResult{false, error};
    JsonLine line;
    line.String("type", source->GetType())
        .String("path", source->GetFilePath())
        .Number("sample_rate", source->GetSampleRate())
        .Number("length_seconds", source->GetLength())
        .Integer("bits_per_sample", source->GetBitsPerSample())
        .Integer("channels", source->GetChannels());
    return JobResult{true, line.Text()};
  });
}

}  // namespace axo::tool
