#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core_budget.h"
#include "engine/mix_recorder.h"
#include "tools/commands.h"
#include "tools/output_file.h"
#include "tools/per_file_runner.h"
#include "tools/queued_wav_output.h"
#include "tools/tool_engine.h"
#include "tools/wav_output.h"

namespace axo::tool {
namespace {

constexpr int kTrack = 1;

// Plays track 1 to its end: render passes, each followed by the mixing callback for what the pass
// queued, the way the audio output would call it, only without waiting for a device. Stops early
// when the output cannot be written. `progress` gets the part of the track played.
void PlayToEnd(RenderSystem& render, int running_frames, QueuedWavOutput& wav,
               const MixRecorder& recorder, const std::function<void(double)>& progress) {
  for (;;) {
    render.RenderPass();
    TrackSnapshot track;
    if (!render.GetTrackSnapshot(kTrack, &track) || !track.playing) return;
    // After a pass, a Track that has not ended holds at least buffer_ms of audio, so a mix of
    // that many frames is all real audio. Once it has ended, what it still holds is mixed and the
    // next pass finds the queue drained and stops the Track, so the file ends exactly where the
    // audio does.
    const int frames =
        track.ended ? static_cast<int>(std::min<int64_t>(track.queued_frames, running_frames))
                    : running_frames;
    if (frames == 0) continue;
    double* out = wav.Room(frames);
    if (out == nullptr) return;
    MixBuffer mix{out, 0, static_cast<int32_t>(frames * 2 * sizeof(double))};
    // Faster than real time, so the recording is waited for rather than overrun.
    recorder.WaitForRoom(frames);
    render.MixAudio(&mix, frames * 2, 2);
    wav.Commit(frames);
    if (track.length_seconds > 0) {
      const double done = track.position_seconds / track.length_seconds;
      progress(track.reverse ? 1.0 - done : done);
    }
  }
}

// Where a render writes: the WAV file and, with --record, the recording.
struct RenderOutputs {
  WavOutput wav;
  OutputFile recording;

  // Both take their names, the WAV first; "" or the reason.
  std::string Keep() {
    std::string error;
    return wav.Keep(&error) && recording.Keep(&error) ? "" : error;
  }
};

// Plays the loaded (or loading) track 1 with the command's settings into the output and the
// recording. "" or the reason; only a run that writes both completely has results to keep.
std::string PlayInto(ToolEngine& engine, const ToolArguments& arguments, RenderOutputs& outputs,
                     const std::function<void(double)>& progress) {
  RenderSystem& render = engine.render();
  render.Run({TrackAction::kPitchUp});
  render.Run({TrackAction::kTempoUp});
  render.Run({TrackAction::kSetVolume, arguments.volume_db});
  if (arguments.reverse) {
    render.Run({TrackAction::kPlayReverse});
  } else {
    render.Run({TrackAction::kPlay});
  }
  const EngineSettings& settings = engine.settings();
  std::string error;
  MixRecorder recorder(settings.sample_rate);
  if (!arguments.record.empty() && (!outputs.recording.Begin(arguments.record, &error) ||
                                    !recorder.Start(outputs.recording.write_path(), &error))) {
    return error;
  }
  WavOutput& wav = outputs.wav;
  // While the load runs beside, this is the length the file states.
  const double frames = engine.slot().length_seconds() * settings.sample_rate / arguments.tempo;
  bool ok = wav.Open(arguments.output, static_cast<int>(std::lround(settings.sample_rate)), 2,
                     arguments.format, frames, &error);
  if (ok) {
    const int running_frames =
        std::max(1, static_cast<int>(settings.buffer_ms * settings.sample_rate / 1000.0));
    QueuedWavOutput queued(wav, running_frames, CoreBudget::Shared().TryHelper());
    render.SetRecordingRing(&recorder.ring());
    PlayToEnd(render, running_frames, queued, recorder, progress);
    render.SetRecordingRing(nullptr);
    queued.Drain();
    ok = wav.Finish(&error);
  }
  std::string recording_error;
  if (!recorder.Stop(&recording_error) && ok) {
    ok = false;
    error = "recording " + arguments.record + " failed: " + recording_error;
  }
  return ok ? "" : error;
}

}  // namespace

int RunRender(const ToolHost& host, const ToolArguments& arguments) {
  const auto player = [&](EngineSettings& settings) {
    if (arguments.storage_format) settings.storage_format = *arguments.storage_format;
    // A repeating Track never ends, and an ejected one could not be followed to its end.
    settings.track_repeat = false;
    settings.auto_eject = false;
    // One press of the player's pitch and tempo keys, with the step set to the wanted change.
    settings.shift_step = arguments.pitch - 1.0;
    settings.tempo_step = arguments.tempo - 1.0;
  };
  return RunForEachFile(arguments.files, 1, [&](const std::string& path, const auto& progress) {
    const CoreLease render_core = CoreBudget::Shared().Own();
    std::string error;
    const auto engine = ToolEngine::Open(host, path, player, &error);
    if (!engine) return JobResult{false, error};
    RenderOutputs outputs;
    // Forward play can follow the load, on a core of its own; backwards it starts at the end.
    CoreLease load_core = arguments.reverse ? CoreLease{} : CoreBudget::Shared().TryHelper();
    if (!load_core.granted()) {
      // Loading is then the first half of the work.
      if (!engine->LoadHere([&](double loaded) { progress(0.5 * loaded); }, &error))
        return JobResult{false, error};
      error = PlayInto(*engine, arguments, outputs,
                       [&](double played) { progress(0.5 + 0.5 * played); });
      if (error.empty()) error = outputs.Keep();
      return JobResult{error.empty(), error};
    }
    // A file that fails before any of it is read creates no output.
    if (!engine->StartLoadBeside(std::move(load_core)))
      return JobResult{false, engine->EndLoadBeside()};
    error = PlayInto(*engine, arguments, outputs, progress);
    // What the load finds comes first, as it does when the render waits for it; a result from
    // a file that fails to load is no result.
    const std::string load_error = engine->EndLoadBeside();
    if (!load_error.empty()) return JobResult{false, load_error};
    if (error.empty()) error = outputs.Keep();
    return JobResult{error.empty(), error};
  });
}

}  // namespace axo::tool
