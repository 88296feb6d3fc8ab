#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/wav_file.h"
#include "tools/commands.h"
#include "tools/per_file_runner.h"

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
    WavWriter wav;
    if (!wav.Open(arguments.output, static_cast<int>(std::lround(rate)), 2, arguments.format)) {
      return JobResult{false, "cannot write " + arguments.output};
    }
    std::vector<double> block(kBlockDoubles);
    const double length = source->GetLength();
    bool written = true;
    for (int n; written && (n = source->ReadSamples(block.data(), kBlockDoubles)) > 0;) {
      written = wav.Write(block.data(), static_cast<size_t>(n) / 2);
      if (length > 0) progress(source->GetPosition() / length);
    }
    if (!wav.Close() || !written) {
      std::remove(arguments.output.c_str());
      return JobResult{false, "writing " + arguments.output + " failed"};
    }
    return JobResult{true, ""};
  });
}

}  // namespace axo::tool
