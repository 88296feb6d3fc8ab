// Analysing a file: from the store when it knows the file as it is now, else read through the
// plug-ins at the analysis rate, analysed, and kept in the store.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "analysis/analysis_store.h"
#include "analysis/track_analysis.h"
#include "plugin_host/plugin_api.h"

namespace axo::analysis {

// A source for `path` delivering at `sample_rate`, owned by the caller; null with the reason.
using SourceOpener =
    std::function<MediaSource*(const std::string& path, double sample_rate, std::string* error)>;
// Asked before every block read: false ends the analysis. It may also wait (to pause).
using KeepGoing = std::function<bool()>;

// Reads `source` (at TrackAnalyser::kSampleRate) to its end through a TrackAnalyser; none when
// `keep_going` ended it first. `progress` (may be empty) gets the share read so far, 0..1.
std::optional<TrackAnalysis> AnalyseSource(MediaSource& source, const KeepGoing& keep_going,
                                           const std::function<void(double)>& progress);

struct FileAnalysis {
  std::optional<TrackAnalysis> analysis;  // none: cancelled, or the file could not be read
  std::string error;                      // why it could not be read
  bool from_store = false;
};

// `store` may be null (or not open): then nothing is looked up or kept. `keep_going` is asked
// before the file is opened too.
FileAnalysis AnalyseFile(const std::string& path, AnalysisStore* store, const SourceOpener& open,
                         const KeepGoing& keep_going, const std::function<void(double)>& progress);

}  // namespace axo::analysis
