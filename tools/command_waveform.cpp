#include "tools/commands.h"
#include "tools/output_file.h"
#include "tools/per_file_runner.h"
#include "tools/png_writer.h"
#include "tools/tool_engine.h"

namespace axo::tool {

int RunWaveform(const ToolHost& host, const ToolArguments& arguments) {
  const auto storage = [&](EngineSettings& settings) {
    if (arguments.storage_format) settings.storage_format = *arguments.storage_format;
  };
  return RunForEachFile(arguments.files, 1, [&](const std::string& path, const auto& progress) {
    std::string error;
    const auto engine = ToolEngine::Load(host, path, storage, progress, &error);
    if (!engine) return JobResult{false, error};
    AntidoteSlot& slot = engine->slot();
    slot.DrawFitWaveform(arguments.width, arguments.height);
    OutputFile png;
    if (!png.Begin(arguments.output, &error)) return JobResult{false, error};
    bool written = false;
    slot.UseFitImage([&](const ArgbImage& image) {
      if (image.empty()) {
        error = "the engine drew no overview image";
        return;
      }
      written = WritePng(png.write_path(), image.pixels(), image.width(), image.height(),
                         image.width(), &error);
      if (!written) error = "cannot write " + arguments.output + ": " + error;
    });
    if (written) written = png.Keep(&error);
    return JobResult{written, written ? "" : error};
  });
}

}  // namespace axo::tool
