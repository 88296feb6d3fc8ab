#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/mix_recorder.h"
#include "tools/commands.h"
#include "tools/partial_output.h"
#include "tools/per_file_runner.h"
#include "tools/tool_engine.h"
#include "tools/wav_output.h"

namespace axo::tool {
namespace {

constexpr int kTrack = 1;

// Plays track 1 to its end: render passes, each followed by the mixing callback for what the pass
// queued, the way the audio output would call it, only without waiting for a device. Stops early
// when the output cannot be written.
void PlayToEnd(RenderSystem& render, const EngineSettings& settings, WavOutput& wav,
               const MixRecorder& recorder, const std::function<void(double)>& progress) {
  // After a pass, a Track that has not ended holds at least buffer_ms of audio, so a mix of that
  // many frames is all real audio. Once it has ended, frames go one at a time until the render
  // pass finds the queue drained and stops the Track, so the file ends exactly where the audio
  // does.
  const int running_frames =
      std::max(1, static_cast<int>(settings.buffer_ms * settings.sample_rate / 1000.0));
  std::vector<double> buffer(static_cast<size_t>(running_frames) * 2);
  for (;;) {
    render.RenderPass();
    TrackSnapshot track;
    if (!render.GetTrackSnapshot(kTrack, &track) || !track.playing) return;
    const int frames = track.ended ? 1 : running_frames;
    MixBuffer mix{buffer.data(), 0, static_cast<int32_t>(frames * 2 * sizeof(double))};
    // Faster than real time, so the recording is waited for rather than overrun.
    recorder.WaitForRoom(frames);
    render.MixAudio(&mix, frames * 2, 2);
    if (!wav.Write(buffer.data(), frames)) return;
    if (track.length_seconds > 0) {
      const double done = track.position_seconds / track.length_seconds;
      // Loading was the first half of the work.
      progress(0.5 + 0.5 * (track.reverse ? 1.0 - done : done));
    }
  }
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
    std::string error;
    const auto engine = ToolEngine::Load(
        host, path, player, [&](double loaded) { progress(0.5 * loaded); }, &error);
    if (!engine) return JobResult{false, error};
    RenderSystem& render = engine->render();
    render.PitchUp(false);
    render.TempoUp(false);
    render.SetVolume(arguments.volume_db);
    if (arguments.reverse) {
      render.PlayReverse();
    } else {
      render.Play();
    }
    const EngineSettings& settings = engine->settings();
    MixRecorder recorder(settings.sample_rate);
    if (!arguments.record.empty() && !recorder.Start(arguments.record, &error))
      return JobResult{false, error};
    WavOutput wav;
    const double frames = engine->slot().length_seconds() * settings.sample_rate / arguments.tempo;
    bool ok = wav.Open(arguments.output, static_cast<int>(std::lround(settings.sample_rate)),
                       arguments.format, frames, &error);
    if (ok) {
      render.SetRecordingRing(&recorder.ring());
      PlayToEnd(render, settings, wav, recorder, progress);
      render.SetRecordingRing(nullptr);
      ok = wav.Finish(&error);
    }
    // Either failure leaves neither file.
    std::string recording_error;
    if (!recorder.Stop(&recording_error) && ok) {
      ok = false;
      error = "recording " + arguments.record + " failed: " + recording_error;
      RemovePartialOutput(arguments.output);
    }
    if (!ok) {
      if (!arguments.record.empty()) RemovePartialOutput(arguments.record);
      return JobResult{false, error};
    }
    return JobResult{true, ""};
  });
}

}  // namespace axo::tool
