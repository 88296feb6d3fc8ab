// A private engine of the player's own kind, for the commands that measure, draw or play a file:
// the file is loaded into track 1 through LoadFile and one load step, exactly as the player's disk
// I/O thread loads it, only on a thread of the tool's.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/antidote.h"
#include "engine/core_budget.h"
#include "engine/render_system.h"
#include "engine/stream_length.h"
#include "tools/load_beside.h"
#include "tools/tool_host.h"

namespace axo::tool {

// After a load into track `number` of `render`: "" when its Track holds the whole file, else why
// not (the load failed, or the audio ended clearly before the length `stated`).
std::string LoadedReason(const RenderSystem& render, int number, const StatedLength& stated);

class ToolEngine {
 public:
  ToolEngine(const EngineSettings& settings, EngineServices services, const StatedLength& stated);
  // Waits for a load still running beside.
  ~ToolEngine();

  // Opens `path` at the command line's rate, lets `adjust` change the settings the player would
  // use at that rate, and makes the file the pending load of track 1. Null with the reason.
  static std::unique_ptr<ToolEngine> Open(const ToolHost& host, const std::string& path,
                                          const std::function<void(EngineSettings&)>& adjust,
                                          std::string* error);
  // Open, then the load on the calling thread. `progress` (0..1) is called from a watcher thread
  // while the load runs. Null with the reason when the file cannot be loaded or its audio ends
  // clearly before the length it states (ShortStreamReason).
  static std::unique_ptr<ToolEngine> Load(const ToolHost& host, const std::string& path,
                                          const std::function<void(EngineSettings&)>& adjust,
                                          const std::function<void(double)>& progress,
                                          std::string* error);

  // The pending load on the calling thread, as Load does; false with the reason.
  bool LoadHere(const std::function<void(double)>& progress, std::string* error);
  // The pending load on a thread of its own that holds `core`. Returns once track 1 is in the map
  // (it plays what is stored so far: TrackLoader::StepPlayingAlong), or false once the load
  // has ended without it (EndLoadBeside then gives the reason).
  bool StartLoadBeside(CoreLease core);
  // Waits for the load started beside; "" when it gave a result, else the reason as Load gives it.
  std::string EndLoadBeside();

  const EngineSettings& settings() const { return settings_; }
  RenderSystem& render() { return render_; }
  // The slot of track 1.
  AntidoteSlot& slot() { return *antidote_.slot(0); }

 private:
  const EngineSettings settings_;
  const StatedLength stated_;
  Antidote antidote_;
  RenderSystem render_;
  LoadBeside loader_;
};

}  // namespace axo::tool
