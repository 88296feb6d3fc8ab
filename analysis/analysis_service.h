// The player's analysis: the tracks it loads, analysed one after another on a thread of their
// own, and the media library on several; each from the store when it knows the file, else read
// through the plug-ins, analysed and kept there. Loads come first: every analysis runs on a core
// of the CoreBudget that no load holds, gives it back while a load is pending, and asks to run
// at idle priority, so it never delays a load or the mix.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/analysis_store.h"
#include "analysis/source_analysis.h"
#include "engine/core_budget.h"
#include "engine/loudness_figures.h"

namespace axo::analysis {

struct AnalysisServiceSettings {
  std::string store_path;  // analysis.db in the data folder
  SourceOpener open;
  // Called on each of the service's threads as it starts (to lower its priority); may be empty.
  std::function<void()> thread_started;
  // The library's threads at most (each also needs a free core); 0: one less than the cores.
  int library_threads = 0;
};

struct LibraryProgress {
  int total = 0;
  int done = 0;  // analysed now, or known to the store already, or unreadable
  bool running = false;
};

class AnalysisService {
 public:
  // Where a loaded track's analysis goes: the track of `number` as the load `load_generation`
  // left it. On one of the service's threads.
  using Deliver =
      std::function<void(int number, uint64_t load_generation, const TrackAnalysis& analysis)>;
  // True while a load is pending: the analysis waits for it, without its core.
  using LoadPending = std::function<bool()>;

  AnalysisService(AnalysisServiceSettings settings, CoreBudget& budget);
  AnalysisService(const AnalysisService&) = delete;
  AnalysisService& operator=(const AnalysisService&) = delete;
  ~AnalysisService();

  // Opens the store: "" when it is ready, else the one message for the user (it was set aside,
  // or cannot be used; the service then works without it).
  std::string OpenStore();
  AnalysisStore& store() { return store_; }

  // Starts the track thread. Stop ends every thread: the analyses running are dropped, and
  // nothing is delivered once it has returned.
  void Start(Deliver deliver, LoadPending load_pending);
  void Stop();

  // From the disk I/O thread: `path` is loaded as `number`. Its loudness is kept in the store,
  // and its analysis delivered: at once when the store knows it, else once made. A newer load of
  // the same number replaces one still waiting or running.
  void TrackLoaded(int number, const std::string& path, uint64_t load_generation,
                   const LoudnessFigures& loudness);
  // From the disk I/O thread as a load begins: the loudness a load of `path`, as it is now,
  // measured before; none when the store does not know it.
  std::optional<LoudnessFigures> KnownLoudness(const std::string& path);

  // Analyses every file of `paths` the store does not know as it is now, in the background; a
  // run still going on is cancelled first. Progress and Cancel from any thread.
  void AnalyseLibrary(std::vector<std::string> paths);
  LibraryProgress Progress() const;
  void CancelLibrary();

 private:
  struct TrackJob {
    int number = 0;
    std::string path;
    uint64_t load_generation = 0;
  };

  void TrackThread();
  void LibraryThread();
  void JoinLibrary();
  // Waits for a core no load needs: false when the service stops (or `cancel` is set) first.
  bool AwaitCore(CoreLease& lease, const std::atomic<bool>& cancel);
  void Nap();
  bool Superseded(const TrackJob& job);

  const AnalysisServiceSettings settings_;
  CoreBudget& budget_;
  AnalysisStore store_;
  Deliver deliver_;
  LoadPending load_pending_;

  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::atomic<bool> stopping_{false};
  std::deque<TrackJob> tracks_;                                    // lock_
  std::vector<std::pair<std::string, LoudnessFigures>> loudness_;  // lock_: to keep
  std::thread track_thread_;

  std::vector<std::string> library_;  // lock_; handed out from next_
  size_t library_next_ = 0;           // lock_
  std::atomic<int> library_done_{0};
  std::atomic<int> library_running_{0};
  std::atomic<bool> library_cancel_{false};
  std::vector<std::thread> library_threads_;
};

}  // namespace axo::analysis
