#include "analysis/source_analysis.h"

#include <memory>
#include <vector>

#include "analysis/track_analyser.h"
#include "engine/source_reader.h"

namespace axo::analysis {
namespace {

constexpr int kBlockDoubles = 8192;

struct SourceDeleter {
  void operator()(MediaSource* source) const { delete source; }
};

}  // namespace

std::optional<TrackAnalysis> AnalyseSource(MediaSource& source, const KeepGoing& keep_going,
                                           const std::function<void(double)>& progress) {
  SourceReader reader(source);
  TrackAnalyser analyser;
  std::vector<double> block(kBlockDoubles);
  const double length = source.GetLength();
  while (true) {
    if (keep_going && !keep_going()) return std::nullopt;
    const int count = reader.Read(block.data(), kBlockDoubles);
    if (count <= 0) break;
    analyser.AddStereo(block.data(), static_cast<size_t>(count));
    if (progress && length > 0) progress(std::min(1.0, source.GetPosition() / length));
  }
  return analyser.Finish();
}

FileAnalysis AnalyseFile(const std::string& path, AnalysisStore* store, const SourceOpener& open,
                         const KeepGoing& keep_going, const std::function<void(double)>& progress) {
  FileAnalysis result;
  const std::optional<FileIdentity> identity = IdentifyFile(path);
  if (store != nullptr && identity) {
    result.analysis = store->FindAnalysis(*identity);
    if (result.analysis) {
      result.from_store = true;
      return result;
    }
  }
  // Not even opened (a read of its header, an MP3's scan) before the analysis may go on.
  if (keep_going && !keep_going()) return result;
  std::unique_ptr<MediaSource, SourceDeleter> source(
      open(path, TrackAnalyser::kSampleRate, &result.error));
  if (!source) return result;
  result.analysis = AnalyseSource(*source, keep_going, progress);
  // The identity of before the reading: a file changed meanwhile is analysed again next time.
  if (result.analysis && store != nullptr && identity)
    store->SaveAnalysis(*identity, *result.analysis);
  return result;
}

}  // namespace axo::analysis
