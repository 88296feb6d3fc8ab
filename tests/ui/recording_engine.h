// An EnginePort that records every command as text and answers queries from plain fields.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/engine_port.h"

namespace axo::ui::testing {

class RecordingEngine : public EnginePort {
 public:
  AudioStart StartAudio() override {
    Record("StartAudio");
    audio_running = start_result == AudioStart::kStarted;
    return start_result;
  }
  void StopAudio() override { Record("StopAudio"); }
  std::string TakeAudioNotice() override { return std::exchange(audio_notice, {}); }
  AudioStart ReopenAudio() override {
    Record("ReopenAudio");
    audio_running = reopen_result == AudioStart::kStarted;
    return reopen_result;
  }
  bool AudioRunning() override { return audio_running; }
  std::string TakeOutputLoss() override {
    if (!output_loss.empty()) audio_running = false;
    return std::exchange(output_loss, {});
  }

  int CurrentTrack() override { return current_track; }
  void SetCurrentTrack(int n) override {
    current_track = n, Record("SetCurrentTrack(" + std::to_string(n) + ")");
  }
  bool CanLoad() override { return can_load; }
  // A file that does not open (load_failure set) is told by the next TakeLoadFailure, as the
  // engine tells it once the file has been tried off the windows' thread.
  void LoadFile(const std::string& path) override {
    Record("LoadFile(" + path + ")");
    if (!load_failure.empty()) failure = LoadFailure{path, load_failure, current_track};
  }
  std::optional<LoadFailure> TakeLoadFailure() override { return std::exchange(failure, {}); }

  // Recorded as the call it stands for: "PitchDown(1)", "SeekTo(12.500000)", "Play".
  void Run(TrackCommand command) override { Record(CallText(command)); }
  void Eject(int n) override { Record("Eject(" + std::to_string(n) + ")"); }

  midi::LearnPort* MidiLearn() override { return learn_port; }

  bool AnyTrackPlaying() override { return any_playing; }
  TrackSnapshot Snapshot(int n) override {
    return n >= 1 && n <= 12 ? tracks[n - 1] : TrackSnapshot{};
  }
  MasterSnapshot TakeMaster() override { return master; }

  std::string StartRecording(const std::string& path) override {
    Record("StartRecording(" + path + ")");
    if (recording_failure.empty()) recording.recording = true;
    return recording_failure;
  }
  std::string StopRecording() override {
    return Record("StopRecording"), recording = {}, std::string();
  }
  RecordingStatus Recording() override { return recording; }

  bool HasPendingLoad() override { return pending_load; }
  int LoadProgress() override { return progress; }
  void CancelLoad() override { Record("CancelLoad"); }

  // Without a pixel function the slot has no image; with one, the image is `full_width` columns at
  // the height asked (full) or exactly the size asked (fit), as the slot would bring it.
  bool VisitFullWaveform(int, int height, const ArgbVisitor& visit) override {
    return Visit(full_pixel, full_width, height, visit);
  }
  bool VisitFitWaveform(int, int width, int height, const ArgbVisitor& visit) override {
    return Visit(fit_pixel, width, height, visit);
  }

  std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }

  AudioStart start_result = AudioStart::kStarted;
  AudioStart reopen_result = AudioStart::kStarted;
  bool audio_running = false;
  std::string audio_notice;  // taken once by TakeAudioNotice
  std::string output_loss;   // taken once by TakeOutputLoss
  int current_track = 1;
  bool can_load = true;
  bool any_playing = false;
  midi::LearnPort* learn_port = nullptr;  // the MIDI controllers; none by default
  bool pending_load = false;
  std::string load_failure;  // why the files LoadFile is given do not open; "": they open
  std::optional<LoadFailure> failure;
  std::string recording_failure;  // what StartRecording answers
  RecordingStatus recording;
  int progress = 0;
  std::array<TrackSnapshot, 12> tracks{};
  MasterSnapshot master;
  std::vector<std::string> calls;
  std::function<uint32_t(int x, int y)> full_pixel;
  int full_width = 0;
  std::function<uint32_t(int x, int y)> fit_pixel;

 private:
  bool Visit(const std::function<uint32_t(int, int)>& pixel, int width, int height,
             const ArgbVisitor& visit) {
    if (!pixel || width <= 0 || height <= 0) return false;
    image_.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image_[static_cast<size_t>(y) * width + x] = pixel(x, y);
    visit({image_.data(), width, height, width});
    return true;
  }

  static std::string Bool(double value) { return value != 0 ? "1" : "0"; }
  static std::string Int(double value) { return std::to_string(static_cast<int>(value)); }

  static std::string CallText(TrackCommand command) {
    const double v = command.value;
    switch (command.action) {
      case TrackAction::kPlay:
        return "Play";
      case TrackAction::kPlayReverse:
        return "PlayReverse";
      case TrackAction::kStop:
        return "Stop";
      case TrackAction::kTogglePause:
        return "TogglePause";
      case TrackAction::kToggleReverse:
        return "ToggleReverse";
      case TrackAction::kToggleHeadphones:
        return "ToggleHeadphones";
      case TrackAction::kCue:
        return "Cue(" + Bool(v) + ")";
      case TrackAction::kFastRewind:
        return "FastRewind(" + Bool(v) + ")";
      case TrackAction::kFastForward:
        return "FastForward(" + Bool(v) + ")";
      case TrackAction::kSeekTo:
        return "SeekTo(" + std::to_string(v) + ")";
      case TrackAction::kSeekBy:
        return "SeekBy(" + std::to_string(v) + ")";
      case TrackAction::kPitchDown:
        return "PitchDown(" + Bool(v) + ")";
      case TrackAction::kPitchUp:
        return "PitchUp(" + Bool(v) + ")";
      case TrackAction::kTempoDown:
        return "TempoDown(" + Int(v) + ")";
      case TrackAction::kTempoUp:
        return "TempoUp(" + Int(v) + ")";
      case TrackAction::kResetPitchTempo:
        return "ResetPitchTempo";
      case TrackAction::kStepVolume:
        return "StepVolume(" + Int(v) + ")";
      case TrackAction::kSetVolume:
        return "SetVolume(" + Int(v) + ")";
      case TrackAction::kToggleRepeat:
        return "ToggleRepeat";
      case TrackAction::kSetPitch:
        return "SetPitch(" + std::to_string(v) + ")";
      case TrackAction::kSetTempo:
        return "SetTempo(" + std::to_string(v) + ")";
      case TrackAction::kEject:
        return "Eject(" + std::to_string(command.track) + ")";
      case TrackAction::kHotCue:
        return "HotCue(" + Int(v) + ")";
      case TrackAction::kHotCueClear:
        return "HotCueClear(" + Int(v) + ")";
      case TrackAction::kLoopIn:
        return "LoopIn";
      case TrackAction::kLoopOut:
        return "LoopOut";
      case TrackAction::kLoopToggle:
        return "LoopToggle";
      case TrackAction::kBeatLoop:
        return "BeatLoop(" + Int(v) + ")";
      case TrackAction::kLoopHalve:
        return "LoopHalve";
      case TrackAction::kLoopDouble:
        return "LoopDouble";
      case TrackAction::kToggleQuantize:
        return "ToggleQuantize";
      case TrackAction::kSetBpm:
        return "SetBpm(" + std::to_string(v) + ")";
      case TrackAction::kSetFirstBeat:
        return "SetFirstBeat(" + std::to_string(v) + ")";
      case TrackAction::kSync:
        return "Sync";
      case TrackAction::kSyncTempo:
        return "SyncTempo";
      case TrackAction::kTempoReset:
        return "TempoReset";
      case TrackAction::kNudgeFaster:
        return "NudgeFaster(" + Int(v) + ")";
      case TrackAction::kNudgeSlower:
        return "NudgeSlower(" + Int(v) + ")";
      case TrackAction::kNudgeOnce:
        return "NudgeOnce(" + Int(v) + ")";
      case TrackAction::kTap:
        return "Tap";
      case TrackAction::kScaleBpm:
        return "ScaleBpm(" + std::to_string(v) + ")";
      case TrackAction::kStepMasterGain:
        return "StepMasterGain(" + Int(v) + ")";
      case TrackAction::kSetMasterGain:
        return "SetMasterGain(" + Int(v) + ")";
      case TrackAction::kToggleLimiter:
        return "ToggleLimiter";
      case TrackAction::kStepCrossfader:
        return "StepCrossfader(" + Int(v) + ")";
      case TrackAction::kSetCrossfader:
        return "SetCrossfader(" + std::to_string(v) + ")";
      case TrackAction::kSetCrossfaderSide:
        return "SetCrossfaderSide(" + Int(v) + ")";
      case TrackAction::kCycleCrossfaderSide:
        return "CycleCrossfaderSide";
      case TrackAction::kResetClipCount:
        return "ResetClipCount";
    }
    return "?";
  }
  void Record(std::string call) { calls.push_back(std::move(call)); }

  std::vector<uint32_t> image_;
};

}  // namespace axo::ui::testing
