#include "tools/session_loads.h"

#include <future>
#include <set>
#include <utility>

#include "engine/core_budget.h"
#include "platform/text_file.h"
#include "tools/tool_engine.h"

namespace axo::tool {

SessionLoads::SessionLoads(RenderSystem& render, Antidote& antidote, const EngineSettings& settings,
                           const EngineServices& services, const StatedLength& stated)
    : render_(render),
      antidote_(antidote),
      settings_(settings),
      services_(services),
      stated_(stated) {}

SessionLoads::DeckLoad& SessionLoads::Deck(int deck) {
  std::unique_ptr<DeckLoad>& load = decks_[deck - 1];
  if (!load) load = std::make_unique<DeckLoad>(render_, antidote_, settings_, services_);
  return *load;
}

void SessionLoads::StartEarly(const SessionScript& script) {
  std::promise<void> go;
  const std::shared_future<void> ready = go.get_future().share();
  std::set<int> used;
  for (const SessionCommand& command : script.commands) {
    if (command.deck == 0 || !used.insert(command.deck).second) continue;
    // One that cannot start now tries again at its line, and fails there.
    if (command.kind == SessionCommand::Kind::kLoad) Start(command, ready);
  }
  go.set_value();
}

std::string SessionLoads::Load(const SessionCommand& command, int* line) {
  const DeckLoad& deck = Deck(command.deck);
  const bool started_early =
      deck.command.kind == SessionCommand::Kind::kLoad && deck.command.line == command.line;
  if (!started_early) {
    std::string error = End(command.deck, line);
    if (!error.empty()) return error;
    error = Start(command);
    if (!error.empty()) {
      *line = command.line;
      return error;
    }
  }
  return EndUnlessBeside(command.deck, line);
}

std::string SessionLoads::Start(const SessionCommand& command, std::shared_future<void> go) {
  DeckLoad& deck = Deck(command.deck);
  switch (deck.loader.LoadFileInto(command.file.c_str(), command.deck)) {
    case TrackLoader::LoadResult::kRefused:
      return "deck " + std::to_string(command.deck) +
             " is playing (or paused): stop it before the load";
    case TrackLoader::LoadResult::kCannotOpen: {
      const std::string reason = UnreadableReason(command.file);
      return command.file + ": " + (reason.empty() ? "no plug-in can decode this file" : reason);
    }
    case TrackLoader::LoadResult::kLoading:
      break;
  }
  deck.command = command;
  deck.stated = stated_;
  CoreLease core = CoreBudget::Shared().TryHelper();
  if (core.granted()) {
    deck.along = deck.beside.Start(deck.loader, std::move(core), std::move(go));
  } else {
    deck.loader.Step();
  }
  return "";
}

std::string SessionLoads::EndUnlessBeside(int deck, int* line) {
  return Deck(deck).along ? "" : End(deck, line);
}

std::string SessionLoads::End(int deck_number, int* line) {
  // A deck no load has used has none to end (an eject need not make it a loader).
  if (!decks_[deck_number - 1]) return "";
  DeckLoad& deck = *decks_[deck_number - 1];
  if (deck.command.kind != SessionCommand::Kind::kLoad) return "";
  deck.beside.Wait();
  deck.along = false;
  const SessionCommand load = std::exchange(deck.command, SessionCommand{});
  const std::string reason = LoadedReason(render_, load.deck, deck.stated);
  if (reason.empty()) return "";
  *line = load.line;
  return load.file + ": " + reason;
}

std::string SessionLoads::EndAll(int* line) {
  std::string first;
  int first_line = 0;
  for (int deck = 1; deck <= RenderSystem::kTrackCount; ++deck) {
    int failed = 0;
    std::string error = End(deck, &failed);
    if (!error.empty() && (first.empty() || failed < first_line)) {
      first = std::move(error);
      first_line = failed;
    }
  }
  if (!first.empty()) *line = first_line;
  return first;
}

}  // namespace axo::tool
