// The windows' door to the analysis of the whole media library (OPTIONS, "Analyse media library").
// User-interface thread; the analysis itself runs in the background.
#pragma once

namespace axo::ui {

struct AnalysisProgress {
  int total = 0;
  int done = 0;
  bool running = false;
};

class AnalysisPort {
 public:
  virtual ~AnalysisPort() = default;
  // Starts analysing every file of the library that the analysis store does not know as it is
  // now. False, starting nothing, when the library lists no file.
  virtual bool StartLibraryAnalysis() = 0;
  virtual AnalysisProgress LibraryAnalysisProgress() = 0;
  // Stops it; what was analysed so far is kept, so the next run goes on from there.
  virtual void CancelLibraryAnalysis() = 0;
};

}  // namespace axo::ui
