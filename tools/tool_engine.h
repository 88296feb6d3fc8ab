// A private engine of the player's own kind, for the commands that measure, draw or play a file:
// the file is loaded into track 1 through LoadFile and one load step, exactly as the player's disk
// I/O thread loads it, only on the calling thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/antidote.h"
#include "engine/render_system.h"
#include "tools/tool_host.h"

namespace axo::tool {

class ToolEngine {
 public:
  ToolEngine(const EngineSettings& settings, EngineServices services);

  // Opens `path` at the command line's rate, lets `adjust` change the settings the player would
  // use at that rate, and loads the file into track 1. `progress` (0..1) is called from a watcher
  // thread while the load runs. Null with the reason when the file cannot be loaded or its audio
  // ends clearly before the length it states (ShortStreamReason).
  static std::unique_ptr<ToolEngine> Load(const ToolHost& host, const std::string& path,
                                          const std::function<void(EngineSettings&)>& adjust,
                                          const std::function<void(double)>& progress,
                                          std::string* error);

  const EngineSettings& settings() const { return settings_; }
  RenderSystem& render() { return render_; }
  // The slot of track 1.
  AntidoteSlot& slot() { return *antidote_.slot(0); }

 private:
  const EngineSettings settings_;
  Antidote antidote_;
  RenderSystem render_;
};

}  // namespace axo::tool
