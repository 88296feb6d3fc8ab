#include "analysis/analysis_service.h"

#include <algorithm>
#include <chrono>

namespace axo::analysis {
namespace {

// How often a waiting analysis looks again for a free core, or for the end of a load.
constexpr auto kNap = std::chrono::milliseconds(25);

}  // namespace

AnalysisService::AnalysisService(AnalysisServiceSettings settings, CoreBudget& budget)
    : settings_(std::move(settings)), budget_(budget) {}

AnalysisService::~AnalysisService() { Stop(); }

std::string AnalysisService::OpenStore() {
  std::string message;
  store_.Open(settings_.store_path, &message);
  return message;
}

void AnalysisService::Start(Deliver deliver, LoadPending load_pending) {
  Stop();
  deliver_ = std::move(deliver);
  load_pending_ = std::move(load_pending);
  stopping_.store(false);
  track_thread_ = std::thread([this] { TrackThread(); });
}

void AnalysisService::Stop() {
  {
    std::lock_guard lock(lock_);
    stopping_.store(true);
    tracks_.clear();
  }
  wake_.notify_all();
  if (track_thread_.joinable()) track_thread_.join();
  JoinLibrary();
}

void AnalysisService::TrackLoaded(int number, const std::string& path, uint64_t load_generation,
                                  const LoudnessFigures& loudness) {
  std::lock_guard lock(lock_);
  if (stopping_.load()) return;
  // Kept on the track thread: the disk I/O thread does not wait for the store.
  tracks_.erase(std::remove_if(tracks_.begin(), tracks_.end(),
                               [number](const TrackJob& job) { return job.number == number; }),
                tracks_.end());
  tracks_.push_back({number, path, load_generation});
  loudness_.push_back({path, loudness});
  wake_.notify_all();
}

std::optional<LoudnessFigures> AnalysisService::KnownLoudness(const std::string& path) {
  const std::optional<FileIdentity> identity = IdentifyFile(path);
  return identity ? store_.FindLoudness(*identity) : std::nullopt;
}

bool AnalysisService::Superseded(const TrackJob& job) {
  std::lock_guard lock(lock_);
  return std::any_of(tracks_.begin(), tracks_.end(),
                     [&job](const TrackJob& queued) { return queued.number == job.number; });
}

void AnalysisService::TrackThread() {
  if (settings_.thread_started) settings_.thread_started();
  while (true) {
    TrackJob job;
    std::vector<std::pair<std::string, LoudnessFigures>> loudness;
    {
      std::unique_lock lock(lock_);
      wake_.wait(lock, [this] { return stopping_.load() || !tracks_.empty(); });
      if (stopping_.load()) return;
      job = std::move(tracks_.front());
      tracks_.pop_front();
      loudness.swap(loudness_);
    }
    for (const auto& [path, figures] : loudness) {
      if (const auto identity = IdentifyFile(path)) store_.SaveLoudness(*identity, figures);
    }
    CoreLease core;
    const std::atomic<bool> never{false};
    // A newer load of the number makes this one pointless.
    const KeepGoing keep_going = [&] { return AwaitCore(core, never) && !Superseded(job); };
    const FileAnalysis result = AnalyseFile(job.path, &store_, settings_.open, keep_going, {});
    if (result.analysis) deliver_(job.number, job.load_generation, *result.analysis);
  }
}

bool AnalysisService::AwaitCore(CoreLease& lease, const std::atomic<bool>& cancel) {
  while (!stopping_.load() && !cancel.load()) {
    if (load_pending_ && load_pending_()) {
      lease = CoreLease();
    } else {
      if (!lease.granted()) lease = budget_.TryHelper();
      if (lease.granted()) return true;
    }
    Nap();
  }
  return false;
}

void AnalysisService::Nap() {
  std::unique_lock lock(lock_);
  wake_.wait_for(lock, kNap, [this] { return stopping_.load(); });
}

void AnalysisService::AnalyseLibrary(std::vector<std::string> paths) {
  CancelLibrary();
  JoinLibrary();
  if (stopping_.load()) return;
  {
    std::lock_guard lock(lock_);
    library_ = std::move(paths);
    library_next_ = 0;
  }
  library_done_.store(0);
  library_cancel_.store(false);
  const int cores =
      settings_.library_threads > 0 ? settings_.library_threads : std::max(1, budget_.cores() - 1);
  const int threads = std::min<int>(cores, static_cast<int>(library_.size()));
  library_running_.store(threads);
  for (int i = 0; i < threads; ++i) library_threads_.emplace_back([this] { LibraryThread(); });
}

void AnalysisService::LibraryThread() {
  if (settings_.thread_started) settings_.thread_started();
  CoreLease core;
  const KeepGoing keep_going = [&] { return AwaitCore(core, library_cancel_); };
  while (true) {
    std::string path;
    {
      std::lock_guard lock(lock_);
      if (library_next_ >= library_.size()) break;
      path = library_[library_next_++];
    }
    // Files the store knows are skipped there; an unreadable one counts as done too.
    AnalyseFile(path, &store_, settings_.open, keep_going, {});
    if (library_cancel_.load() || stopping_.load()) break;
    library_done_.fetch_add(1);
  }
  library_running_.fetch_sub(1);
}

LibraryProgress AnalysisService::Progress() const {
  LibraryProgress progress;
  {
    std::lock_guard lock(lock_);
    progress.total = static_cast<int>(library_.size());
  }
  progress.done = library_done_.load();
  progress.running = library_running_.load() > 0;
  return progress;
}

void AnalysisService::CancelLibrary() {
  library_cancel_.store(true);
  wake_.notify_all();
}

void AnalysisService::JoinLibrary() {
  for (std::thread& thread : library_threads_) thread.join();
  library_threads_.clear();
}

}  // namespace axo::analysis
