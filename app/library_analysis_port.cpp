#include "app/library_analysis_port.h"

#include "library/column_names.h"
#include "library/library_query.h"
#include "platform/text_file.h"
#include "platform/thread_priority.h"
#include "plugin_host/plugin_host.h"

namespace axo {
namespace {

constexpr int kIdlePriority = -15;

// Every file of the library: the query side's own limit is for the list, not for this.
std::vector<std::string> LibraryFiles(const std::string& library_db) {
  library::LibraryQuery query(library_db, -1);
  std::vector<std::string> paths;
  if (query.Open() && query.QueryAll()) {
    query.ReadRows([&paths](size_t, const library::LibraryRow& row) {
      paths.push_back(row.text("file_path"));
    });
  }
  return paths;
}

MediaSource* OpenAtRate(const std::string& path, double rate, std::string* error) {
  SetThreadSamplerateOverride(rate);
  MediaSource* source = CreateSourceForFile(path.c_str());
  SetThreadSamplerateOverride(0);
  if (source == nullptr) {
    const std::string reason = UnreadableReason(path);
    *error = reason.empty() ? "no plug-in can decode this file" : reason;
  }
  return source;
}

}  // namespace

LibraryAnalysisPort::LibraryAnalysisPort(std::shared_ptr<analysis::AnalysisService> service,
                                         std::string library_db)
    : service_(std::move(service)), library_db_(std::move(library_db)) {}

bool LibraryAnalysisPort::StartLibraryAnalysis() {
  std::vector<std::string> paths = LibraryFiles(library_db_);
  if (paths.empty()) return false;
  service_->AnalyseLibrary(std::move(paths));
  return true;
}

ui::AnalysisProgress LibraryAnalysisPort::LibraryAnalysisProgress() {
  const analysis::LibraryProgress progress = service_->Progress();
  return {progress.total, progress.done, progress.running};
}

void LibraryAnalysisPort::CancelLibraryAnalysis() { service_->CancelLibrary(); }

std::shared_ptr<analysis::AnalysisService> CreatePlayerAnalysis(const std::string& data_folder) {
  analysis::AnalysisServiceSettings settings;
  settings.store_path = data_folder + "analysis.db";
  settings.open = OpenAtRate;
  settings.thread_started = [] { ApplyThreadPriorityLevel(kIdlePriority); };
  return std::make_shared<analysis::AnalysisService>(std::move(settings), CoreBudget::Shared());
}

}  // namespace axo
