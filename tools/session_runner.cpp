#include "tools/session_runner.h"

#include <cstdio>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "tools/json_line.h"
#include "tools/per_file_runner.h"
#include "tools/session_clock.h"
#include "tools/tool_engine.h"

namespace axo::tool {
namespace {

// The plug-ins the player's engine would use, and the length each opened source states.
EngineServices SessionServices(const ToolHost& host, int rate, StatedLength* stated) {
  EngineServices services = host.ServicesAt(rate);
  services.create_source = [open = services.create_source, stated](const char* path) {
    MediaSource* source = open(path);
    if (source != nullptr) *stated = StatedLengthOf(*source);
    return source;
  };
  return services;
}

// A helper for each deck the script loads, while cores are free: with the clock's own thread they
// render the decks and mix beside them.
std::unique_ptr<RenderCrew> CrewFor(const SessionScript& script) {
  std::set<int> decks;
  for (const SessionCommand& command : script.commands)
    if (command.kind == SessionCommand::Kind::kLoad) decks.insert(command.deck);
  std::vector<CoreLease> cores;
  for (size_t i = 0; i < decks.size(); ++i) {
    CoreLease core = CoreBudget::Shared().TryHelper();
    if (!core.granted()) break;
    cores.push_back(std::move(core));
  }
  return cores.empty() ? nullptr : std::make_unique<RenderCrew>(std::move(cores));
}

int BufferFrames(const EngineSettings& settings) {
  return std::max(1, static_cast<int>(settings.buffer_ms * settings.sample_rate / 1000.0));
}

const char* StateName(const TrackSnapshot& track) {
  if (!track.loaded) return "empty";
  if (!track.playing) return "stopped";
  return track.paused ? "paused" : "playing";
}

}  // namespace

SessionRunner::SessionRunner(const ToolHost& host, const ToolArguments& arguments, int rate)
    : arguments_(arguments),
      settings_(host.EngineSettingsAt(rate)),
      services_(SessionServices(host, rate, &stated_)),
      antidote_(settings_),
      render_(antidote_, settings_, services_),
      output_(arguments, rate, BufferFrames(settings_)),
      loads_(render_, antidote_, settings_, services_, stated_) {}

int SessionRunner::Fail(int line, const std::string& reason) {
  if (line == 0) {
    std::fprintf(stderr, "axo-tool: %s\n", reason.c_str());
  } else {
    std::fprintf(stderr, "axo-tool: %s:%d: %s\n", arguments_.files[0].c_str(), line,
                 reason.c_str());
  }
  return 1;
}

int SessionRunner::Run(const SessionScript& script) {
  std::string error;
  const double least_frames =
      script.commands.empty() ? 0.0 : static_cast<double>(script.commands.back().frame);
  if (!output_.Open(least_frames, &error)) return Fail(0, error);
  loads_.StartEarly(script);
  const std::unique_ptr<RenderCrew> crew = CrewFor(script);
  bool written = true;
  bool printed = true;
  int line = 0;
  {
    SessionClock clock(render_, output_, BufferFrames(settings_), crew.get());
    for (const SessionCommand& command : script.commands) {
      written = clock.MixUntil(command.frame);
      if (!written) break;
      line = command.line;
      error = Execute(command, &line);
      if (!error.empty()) return Fail(line, error);
      printed = PrintResultLine(CommandJson(command)) && printed;
    }
    if (written && !script.has_end) {
      error = NeverEnds();
      if (!error.empty()) return Fail(line, error);
      clock.MixToEnd();
    }
  }
  error = loads_.EndAll(&line);
  if (!error.empty()) return Fail(line, error);
  // A write that failed on the way (the clock stopped there) gives its reason here.
  if (!output_.Finish(&error)) return Fail(0, error);
  return PrintResultLine(SummaryJson()) && printed ? 0 : 1;
}

std::string SessionRunner::Execute(const SessionCommand& command, int* line) {
  switch (command.kind) {
    case SessionCommand::Kind::kLoad:
      return loads_.Load(command, line);
    case SessionCommand::Kind::kControl: {
      if (command.command.action == TrackAction::kEject) {
        const std::string error = loads_.End(command.deck, line);
        if (!error.empty()) return error;
      }
      if (command.control->first) {
        TrackCommand first = *command.control->first;
        first.track = command.deck;
        render_.Run(first);
      }
      render_.Run(command.command);
      return "";
    }
    case SessionCommand::Kind::kEnd:
      return "";
  }
  return "";
}

std::string SessionRunner::NeverEnds() const {
  for (int number = 1; number <= RenderSystem::kTrackCount; ++number) {
    TrackSnapshot track;
    if (render_.GetTrackSnapshot(number, &track) && track.playing && !track.paused && track.repeat)
      return "deck " + std::to_string(number) +
             " repeats, so the session would never end: give it a last line 'TIME end'";
  }
  return "";
}

std::string SessionRunner::CommandJson(const SessionCommand& command) const {
  JsonLine line;
  line.Integer("line", command.line)
      .Number("time", static_cast<double>(command.time_ns) / 1e9)
      .Integer("frame", command.frame)
      .String("command", command.name);
  if (!command.argument.empty()) line.String("argument", command.argument);
  if (command.deck == 0) return line.Null("deck").Text();
  TrackSnapshot track;
  render_.GetTrackSnapshot(command.deck, &track);
  line.Integer("deck", command.deck)
      .String("state", StateName(track))
      .Number("position", track.next_mix_position_seconds)
      .Number("length", track.length_seconds)
      .Number("volume_db", track.volume_db)
      .Number("pitch", track.pitch)
      .Number("tempo", track.tempo)
      .Bool("reverse", track.reverse)
      .Bool("repeat", track.repeat)
      .Bool("headphones", track.headphones);
  return line.Text();
}

std::string SessionRunner::SummaryJson() const {
  const double rate = settings_.sample_rate;
  return JsonLine()
      .String("output", arguments_.output)
      .Integer("sample_rate", static_cast<int64_t>(rate))
      .Integer("channels", output_.channels())
      .Integer("frames", output_.frames())
      .Number("length_seconds", static_cast<double>(output_.frames()) / rate)
      .Number("peak", output_.peak())
      .Integer("clipped_samples", output_.clipped_samples())
      .Text();
}

}  // namespace axo::tool
