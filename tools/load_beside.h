// A track load on a thread of its own whose Track plays while the file loads
// (TrackLoader::StepPlayingAlong): its reads wait for what they need, so what plays is what
// a finished load would give.
#pragma once

#include <thread>

#include "engine/core_budget.h"
#include "engine/render_system.h"

namespace axo::tool {

class LoadBeside {
 public:
  LoadBeside() = default;
  LoadBeside(const LoadBeside&) = delete;
  LoadBeside& operator=(const LoadBeside&) = delete;
  ~LoadBeside() { Wait(); }

  // Runs the pending load of `render` on a thread that holds `core`. Returns once the Track is in
  // the map, or false once the load has ended without it.
  bool Start(RenderSystem& render, CoreLease core);
  // Returns once the load has ended; at once when none runs.
  void Wait();
  bool running() const { return thread_.joinable(); }

 private:
  std::thread thread_;
};

}  // namespace axo::tool
