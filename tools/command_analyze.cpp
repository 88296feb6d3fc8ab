#include <cmath>
#include <cstdio>
#include <memory>

#include "analysis/analysis_store.h"
#include "analysis/musical_key.h"
#include "analysis/source_analysis.h"
#include "platform/data_folder.h"
#include "platform/program_folder.h"
#include "tools/commands.h"
#include "tools/json_line.h"
#include "tools/per_file_runner.h"

namespace axo::tool {
namespace {

std::string StorePath(const ToolArguments& arguments) {
  if (!arguments.store_file.empty()) return arguments.store_file;
  const std::optional<DataFolder> folder = ResolveDataFolder(ProgramFolder(), ProcessEnvironment());
  return folder ? folder->path + "analysis.db" : "";
}

// The player's store, unless the command line says otherwise; null to go without one.
std::unique_ptr<analysis::AnalysisStore> OpenStore(const ToolArguments& arguments) {
  if (arguments.no_store) return nullptr;
  const std::string path = StorePath(arguments);
  if (path.empty()) {
    std::fprintf(stderr, "axo-tool: warning: no data folder, so no analysis store\n");
    return nullptr;
  }
  auto store = std::make_unique<analysis::AnalysisStore>();
  std::string message;
  if (store->Open(path, &message) != analysis::AnalysisStore::OpenResult::kOpened)
    std::fprintf(stderr, "axo-tool: warning: %s\n", message.c_str());
  return store->is_open() ? std::move(store) : nullptr;
}

// Finer than anyone hears or sets: the store keeps every digit.
double Rounded(double value, double step) { return std::round(value / step) * step; }

std::string AnalysisLine(const std::string& path, const analysis::TrackAnalysis& result) {
  JsonLine line;
  line.String("path", path);
  if (result.grid) {
    line.Number("bpm", Rounded(result.grid->bpm, 0.001))
        .Number("first_beat_seconds", Rounded(result.grid->first_beat_seconds, 0.0001));
  } else {
    line.Null("bpm").Null("first_beat_seconds");
  }
  if (result.key) {
    line.String("key", analysis::KeyName(*result.key))
        .String("camelot", analysis::CamelotCode(*result.key));
  } else {
    line.Null("key").Null("camelot");
  }
  return line.Text();
}

}  // namespace

int RunAnalyze(const ToolHost& host, const ToolArguments& arguments) {
  const std::unique_ptr<analysis::AnalysisStore> store = OpenStore(arguments);
  const analysis::SourceOpener open = [&host](const std::string& path, double rate,
                                              std::string* error) {
    return host.OpenSourceAt(path, rate, error).release();
  };
  const auto analyse = [&](const std::string& path, const auto& progress) {
    const analysis::FileAnalysis result =
        analysis::AnalyseFile(path, store.get(), open, {}, progress);
    if (!result.analysis) return JobResult{false, result.error};
    return JobResult{true, AnalysisLine(path, *result.analysis)};
  };
  // A file that cannot be read still has its line, with nothing said about it.
  const auto nothing_said = [](const std::string& path) {
    return AnalysisLine(path, analysis::TrackAnalysis{});
  };
  return RunForEachFile(arguments.files, CoreCount(), analyse, nothing_said);
}

}  // namespace axo::tool
