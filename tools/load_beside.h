// A track load on a thread of its own whose Track plays while the file loads
// (TrackLoader::StepPlayingAlong): its reads wait for what they need, so what plays is what
// a finished load would give.
#pragma once

#include <future>
#include <thread>

#include "engine/core_budget.h"
#include "engine/track_loader.h"

namespace axo::tool {

class LoadBeside {
 public:
  LoadBeside() = default;
  LoadBeside(const LoadBeside&) = delete;
  LoadBeside& operator=(const LoadBeside&) = delete;
  ~LoadBeside() { Wait(); }

  // Runs the pending load of `loader` on a thread that holds `core`. Returns once the Track is in
  // the map, or false once the load has ended without it. With `go`, the file is read once that
  // is ready: loads started together then make their Tracks before any reads (a load clearing its
  // fresh memory holds up the memory calls of the others' setting up).
  bool Start(TrackLoader& loader, CoreLease core, std::shared_future<void> go = {});
  // Returns once the load has ended; at once when none runs.
  void Wait();
  bool running() const { return thread_.joinable(); }

 private:
  std::thread thread_;
};

}  // namespace axo::tool
