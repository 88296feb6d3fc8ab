#include "tools/commands.h"
#include "tools/json_line.h"
#include "tools/per_file_runner.h"
#include "tools/tool_engine.h"

namespace axo::tool {

int RunLoudness(const ToolHost& host, const ToolArguments& arguments) {
  const auto measure = [&](EngineSettings& settings) {
    settings.loudness.normalize = true;
    if (arguments.loudness_mode)
      settings.loudness.mode_flags = LoudnessModeFlags(*arguments.loudness_mode);
    if (arguments.reference_lufs) settings.loudness.reference_lufs = *arguments.reference_lufs;
    // The meter sees each block before it is stored, so the figures do not depend on the storage
    // format: the smallest keeps many files loading side by side affordable.
    settings.storage_format = 0;
  };
  return RunForEachFile(
      arguments.files, CoreCount(), [&](const std::string& path, const auto& progress) {
        std::string error;
        const auto engine = ToolEngine::Load(host, path, measure, progress, &error);
        if (!engine) return JobResult{false, error};
        const LoudnessFigures figures = engine->slot().loudness();
        if (!figures.normalize) return JobResult{false, "the loudness meter reported an error"};
        JsonLine line;
        // The path keeps each line tied to its file when another file failed.
        line.String("path", path)
            .Number("integrated", figures.integrated)
            .Number("range", figures.loudness_range)
            .Number("momentary_max", figures.momentary_max)
            .Number("shortterm_max", figures.shortterm_max)
            .Number("sample_peak", figures.sample_peak)
            .Number("true_peak", figures.true_peak)
            .Number("gain_db", figures.gain_db);
        return JobResult{true, line.Text()};
      });
}

}  // namespace axo::tool
