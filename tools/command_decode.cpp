#include <atomic>
#include <cmath>

#include "engine/core_budget.h"
#include "engine/decode_ahead.h"
#include "tools/commands.h"
#include "tools/partial_output.h"
#include "tools/per_file_runner.h"
#include "tools/stream_length.h"
#include "tools/wav_output.h"

namespace axo::tool {

namespace {
// The read the player's loader makes.
constexpr int kReadDoubles = 4096;
// Writing a block costs little next to decoding it: whole blocks of 8 reads (8 blocks ahead, 2 MB)
// keep the hand-over between the threads from costing more than the writing.
constexpr int kReadsPerBlock = 8;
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
    {
      // The source is read (and resampled) ahead on a helper while this thread writes the WAV.
      const CoreLease own = CoreBudget::Shared().Own();
      std::atomic<int> percent{0};
      DecodeAhead reading(*source, kReadDoubles, percent, CoreBudget::Shared().TryHelper(),
                          kReadsPerBlock);
      while (const RingBlock* block = reading.Next()) {
        const bool written =
            wav.Write(block->samples.data(), static_cast<size_t>(block->count) / 2);
        reading.Release();
        if (!written) break;
        progress(percent.load(std::memory_order_relaxed) / 100.0);
      }
    }
    if (!wav.Finish(&error)) return JobResult{false, error};
    error = ShortStreamReason(stated, static_cast<double>(wav.frames_written()) / rate);
    // A short result is no result: it goes like any other unfinished output.
    if (!error.empty()) RemovePartialOutput(arguments.output);
    return JobResult{error.empty(), error};
  });
}

}  // namespace axo::tool
