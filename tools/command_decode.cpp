#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/core_budget.h"
#include "engine/decode_ahead.h"
#include "engine/stream_length.h"
#include "plugins/common/resampler.h"
#include "tools/commands.h"
#include "tools/per_file_runner.h"
#include "tools/queued_wav_output.h"
#include "tools/wav_output.h"

namespace axo::tool {

namespace {
// The read the player's loader makes.
constexpr int kReadDoubles = 4096;
// Writing a block costs little next to decoding it: whole blocks of 8 reads (8 blocks ahead, 2 MB)
// keep the hand-over between the threads from costing more than the writing.
constexpr int kReadsPerBlock = 8;

// The rate conversion an input plug-in would do inside ReadSamples, done on the writing thread
// instead, so that decoding (on the reading helper) and converting run side by side. It is the
// resampler the input plug-ins share, in the mode they are given, fed the frames they decode:
// its output does not depend on how the input is cut into blocks, so the frames are theirs.
class RateConversion {
 public:
  RateConversion(const HostResampleMode& mode, double file_rate, double output_rate)
      : pass_(new double[static_cast<size_t>(kResamplePassFrames) * 2]) {
    resampler_.SetMode(mode);
    resampler_.SetRates(file_rate, output_rate);
  }

  template <class Emit>
  void Feed(const double* frames, int frame_count, Emit&& emit) {
    FeedBlock(resampler_, frames, frame_count, 2, pass_.get(), emit);
  }
  template <class Emit>
  void Finish(Emit&& emit) {
    FlushAll(resampler_, 2, pass_.get(), emit);
  }

 private:
  Resampler resampler_;
  std::unique_ptr<double[]> pass_;
};

}  // namespace

int RunDecode(const ToolHost& host, const ToolArguments& arguments) {
  return RunForEachFile(arguments.files, 1, [&](const std::string& path, const auto& progress) {
    std::string error;
    double rate = 0;
    SourcePtr source = host.OpenSource(path, &rate, &error);
    if (!source) return JobResult{false, error};
    std::optional<RateConversion> conversion;
    const double file_rate = source->GetSampleRate();
    if (!RatesMatch(rate, file_rate)) {
      // The plug-in would convert as it decodes: read at the file's own rate and convert here.
      source = host.OpenSourceAt(path, file_rate, &error);
      if (!source) return JobResult{false, error};
      conversion.emplace(host.ResampleMode(), file_rate, rate);
    }
    const double length = source->GetLength();
    const StatedLength stated = StatedLengthOf(*source);
    WavOutput wav;
    if (!wav.Open(arguments.output, static_cast<int>(std::lround(rate)), 2, arguments.format,
                  length * rate, &error)) {
      return JobResult{false, error};
    }
    bool written = true;
    {
      // The source is read ahead on a helper while this thread converts and writes the WAV.
      const CoreLease own = CoreBudget::Shared().Own();
      std::atomic<int> percent{0};
      DecodeAhead reading(*source, kReadDoubles, percent, CoreBudget::Shared().TryHelper(),
                          kReadsPerBlock);
      // Converting costs about as much as decoding, so with a core to spare the WAV is written on
      // a thread of its own as well.
      std::optional<QueuedWavOutput> queued;
      if (CoreLease writer = conversion ? CoreBudget::Shared().TryHelper() : CoreLease();
          writer.granted()) {
        queued.emplace(wav, kResamplePassFrames, std::move(writer));
      }
      const auto write = [&](const double* frames, int frame_count) {
        if (!written) return;
        if (!queued) {
          written = wav.Write(frames, static_cast<size_t>(frame_count));
          return;
        }
        double* room = queued->Room(frame_count);
        written = room != nullptr;
        if (!written) return;
        std::memcpy(room, frames, static_cast<size_t>(frame_count) * 2 * sizeof(double));
        queued->Commit(frame_count);
      };
      while (const RingBlock* block = reading.Next()) {
        if (conversion) {
          conversion->Feed(block->samples.data(), block->count / 2, write);
        } else {
          write(block->samples.data(), block->count / 2);
        }
        reading.Release();
        if (!written) break;
        progress(percent.load(std::memory_order_relaxed) / 100.0);
      }
      if (conversion && written) conversion->Finish(write);
    }
    if (!wav.Finish(&error)) return JobResult{false, error};
    error = ShortStreamReason(stated, static_cast<double>(wav.frames_written()) / rate);
    // A short result is no result: it goes like any other unfinished output.
    if (error.empty() && !wav.Keep(&error)) return JobResult{false, error};
    return JobResult{error.empty(), error};
  });
}

}  // namespace axo::tool
