// The one door between the windows and the audio engine. Widgets never hold a Track: they read a
// TrackSnapshot copy on every refresh and issue the commands below, all on the user-interface
// thread. A command or a snapshot reaches the Track with the engine's render lock held, so it may
// wait for a render pass, never for the mixing callback.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/master_snapshot.h"
#include "engine/recording_status.h"
#include "engine/track_command.h"
#include "engine/track_snapshot.h"

namespace axo::midi {
class LearnPort;
}

namespace axo::ui {

// 32-bit ARGB pixels (0xAARRGGBB in native order), borrowed for the length of one visit.
struct ArgbImageView {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int stride_pixels = 0;
};

using ArgbVisitor = std::function<void(const ArgbImageView&)>;

enum class AudioStart {
  kStarted,        // output opened, engine threads running, output started
  kNoAudioSystem,  // no render system or no audio output component
  kDeviceFailed,   // the output did not open: files load, nothing is heard
};

// A file that did not open, why, and the track it was for.
struct LoadFailure {
  std::string path;
  std::string reason;
  int track_number = 0;
};

class EnginePort {
 public:
  virtual ~EnginePort() = default;

  // Creates the sample store, the render system and the audio output, starts the engine threads
  // (so that files load with or without an output), opens the output and, when it opened, starts
  // it. Called once by the main window.
  virtual AudioStart StartAudio() = 0;
  // Halts and closes the output, removes every track, ends the threads, deletes what StartAudio
  // made. Safe to call when StartAudio failed or never ran.
  virtual void StopAudio() = 0;
  // What the audio output asked to tell the user while it opened (a headphone device that did
  // not open; the device that did not open, and why), once; "" when nothing.
  virtual std::string TakeAudioNotice() { return {}; }
  // Closes the output, if open, and opens and starts it again; the tracks stay as they are.
  virtual AudioStart ReopenAudio() = 0;
  // The output plays: started, and not lost since.
  virtual bool AudioRunning() = 0;
  // Why the output stopped by itself since the last call (a JACK server that went away); "" when
  // it did not. From then on AudioRunning is false until ReopenAudio succeeds.
  virtual std::string TakeOutputLoss() = 0;

  virtual int CurrentTrack() = 0;
  virtual void SetCurrentTrack(int track_number) = 0;
  virtual bool CanLoad() = 0;
  // Begins loading `path` into the current track, or does nothing (a playing track, a load under
  // way). The file is opened off this thread: HasPendingLoad is true from here until the load
  // has ended, and a file that does not open comes back from TakeLoadFailure, the track keeping
  // what it held.
  virtual void LoadFile(const std::string& path) = 0;
  virtual std::optional<LoadFailure> TakeLoadFailure() = 0;

  // Transport and parameters of the current track; nothing without one.
  virtual void Run(TrackCommand command) = 0;
  virtual void Eject(int track_number) = 0;

  virtual bool AnyTrackPlaying() = 0;
  virtual TrackSnapshot Snapshot(int track_number) = 0;
  // The master section and every meter; takes the meters' peaks, so once per refresh. Without a
  // render system: the defaults and silence.
  virtual MasterSnapshot TakeMaster() = 0;

  // Recording what the output plays to a FLAC file at `path`. Start: empty when it began, else
  // why not (no audio output running, the file cannot be made). Stop: empty when the file was
  // finished, else what went wrong (the file keeps what was written).
  virtual std::string StartRecording(const std::string& path) = 0;
  virtual std::string StopRecording() = 0;
  virtual RecordingStatus Recording() = 0;

  virtual bool HasPendingLoad() = 0;
  virtual int LoadProgress() = 0;
  virtual void CancelLoad() = 0;

  // The MIDI controllers while the audio runs, for the learn window; null without any (no
  // midi_inputs, or the output did not start).
  virtual midi::LearnPort* MidiLearn() { return nullptr; }

  // Bring the slot's image to the size asked and hand it to `visit` while the slot keeps it
  // steady. Returns false (without visiting) when the slot has no finished image.
  virtual bool VisitFullWaveform(int track_number, int height, const ArgbVisitor& visit) = 0;
  virtual bool VisitFitWaveform(int track_number, int width, int height,
                                const ArgbVisitor& visit) = 0;
};

}  // namespace axo::ui
