#include <cmath>
#include <vector>

#include "tools/commands.h"
#include "tools/partial_output.h"
#include "tools/per_file_runner.h"
#include "tools/stream_length.h"
#include "tools/wav_output.h"

namespace axo::tool {

namespace {
// The block the player's loader reads with.
constexpr int kBlockDoubles = 4096;
}  // namespace

int RunDecode(const ToolHost& host, const ToolArguments& arguments) {
  return RunForEachFile(arguments.files, 1, [&](const std::string& path, const auto& progress) {
    std::string error;
    double rate = 0;
    const SourcePtr source = host.OpenSource(path, &rate, &error);
    if (!source) return JobResult{false, error};
    const double length = source->GetLength();
    const StatedLength stated = StatedLengthOf(*source);
    WavOutput wav;
    if (!wav.Open(arguments.output, static_cast<int>(std::lround(rate)), arguments.format,
                  length * rate, &error)) {
      return JobResult{false, error};
    }
    std::vector<double> block(kBlockDoubles);
    for (int n; (n = source->ReadSamples(block.data(), kBlockDoubles)) > 0;) {
      if (!wav.Write(block.data(), static_cast<size_t>(n) / 2)) break;
      if (length > 0) progress(source->GetPosition() / length);
    }
    if (!wav.Finish(&error)) return JobResult{false, error};
    error = ShortStreamReason(stated, static_cast<double>(wav.frames_written()) / rate);
    // A short result is no result: it goes like any other unfinished output.
    if (!error.empty()) RemovePartialOutput(arguments.output);
    return JobResult{error.empty(), error};
  });
}

}  // namespace axo::tool
