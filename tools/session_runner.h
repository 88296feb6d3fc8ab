// Plays a session script through a render system of its own, the same render pass and mixing
// callback the player runs, into the session's output. A load is complete, as far as the mix can
// tell, before the session's time moves on (see SessionLoads). So a script sounds the same on any
// machine.
#pragma once

#include <string>

#include "engine/antidote.h"
#include "engine/render_crew.h"
#include "engine/render_system.h"
#include "engine/stream_length.h"
#include "tools/session_loads.h"
#include "tools/session_output.h"
#include "tools/session_script.h"
#include "tools/tool_arguments.h"
#include "tools/tool_host.h"

namespace axo::tool {

class SessionRunner {
 public:
  // The engine the player would run at `rate`, with the preferences of `host`.
  SessionRunner(const ToolHost& host, const ToolArguments& arguments, int rate);

  // Prints one JSON line per command as it takes effect, then the summary line; returns 0. On a
  // failure (a load, writing the output) one line on stderr names the script's line, no output
  // is left and it returns 1.
  int Run(const SessionScript& script);

 private:
  // What `command` does, once the clock has reached it; "" or why it failed, with the line of the
  // command that failed in `line` when that was an earlier load.
  std::string Execute(const SessionCommand& command, int* line);
  // Why a script without an end would never end: a deck that repeats; "" when none does.
  std::string NeverEnds() const;
  std::string CommandJson(const SessionCommand& command) const;
  std::string SummaryJson() const;
  int Fail(int line, const std::string& reason);

  const ToolArguments& arguments_;
  const EngineSettings settings_;
  StatedLength stated_;  // of the file the engine opened last
  const EngineServices services_;
  Antidote antidote_;
  RenderSystem render_;
  SessionOutput output_;
  SessionLoads loads_;
};

}  // namespace axo::tool
