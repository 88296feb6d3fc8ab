// A session's loads. Each deck has a loader of its own, so loads into different decks run side by
// side, each on a thread beside the session while its Track plays (its reads wait for what they
// need, so what plays is what a finished load would give). A deck's first load starts with the
// session when no line before it uses that deck: the deck stays empty until then either way, so
// nothing can tell, and the file is ready sooner.
#pragma once

#include <array>
#include <future>
#include <memory>
#include <string>

#include "engine/antidote.h"
#include "engine/engine_settings.h"
#include "engine/render_system.h"
#include "engine/stream_length.h"
#include "engine/track_loader.h"
#include "plugin_host/plugin_api.h"
#include "tools/load_beside.h"
#include "tools/session_script.h"

namespace axo::tool {

class SessionLoads {
 public:
  // `stated` is where `services` puts the length each file it opens states; all must outlive
  // the loads.
  SessionLoads(RenderSystem& render, Antidote& antidote, const EngineSettings& settings,
               const EngineServices& services, const StatedLength& stated);
  SessionLoads(const SessionLoads&) = delete;
  SessionLoads& operator=(const SessionLoads&) = delete;

  // Starts the first load of each deck that no earlier line of `script` uses.
  void StartEarly(const SessionScript& script);
  // The load of `command` takes effect at its line: the one started early, or one that starts
  // now, once the deck's last load has ended. "" while it goes on or once it has given a whole
  // Track; else why not, with the line of the load that failed (this or the deck's last) in `line`.
  std::string Load(const SessionCommand& command, int* line);
  // Waits for the load into `deck`, if any: "" when it gave a whole Track, else why not, with the
  // line of its command in `line`.
  std::string End(int deck, int* line);
  // Waits for every load: "" or the reason of the first that failed, by line.
  std::string EndAll(int* line);

 private:
  struct DeckLoad {
    DeckLoad(RenderSystem& render, Antidote& antidote, const EngineSettings& settings,
             const EngineServices& services)
        : loader(render.load_target(), antidote, settings, services) {}
    TrackLoader loader;
    LoadBeside beside;
    SessionCommand command;  // the load running or started; kEnd for none
    StatedLength stated;     // what its file states
    bool along = false;      // its Track plays while it goes on beside
  };

  // Opens `command`'s file and starts loading it into its deck, beside when a core is free (its
  // reading once `go` is ready, if given); "" or why the file cannot be loaded there.
  std::string Start(const SessionCommand& command, std::shared_future<void> go = {});
  // Ends the load into `deck` now unless it goes on beside; as End.
  std::string EndUnlessBeside(int deck, int* line);
  DeckLoad& Deck(int deck);

  RenderSystem& render_;
  Antidote& antidote_;
  const EngineSettings& settings_;
  const EngineServices& services_;
  const StatedLength& stated_;
  std::array<std::unique_ptr<DeckLoad>, RenderSystem::kTrackCount> decks_;
};

}  // namespace axo::tool
