// The windows' EnginePort over the real engine: the antidote store, the render system and the audio
// output, created in that order by StartAudio and ended in the opposite order by StopAudio. The
// engine runs whether or not the output opens, so files load without one; the output can be
// opened again (ReopenAudio) with the tracks as they are.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/analysis_service.h"
#include "app/hot_cue_keeper.h"
#include "app/midi_controllers.h"
#include "engine/antidote.h"
#include "engine/background_load.h"
#include "engine/engine_settings.h"
#include "engine/mix_recorder.h"
#include "engine/render_system.h"
#include "plugin_host/plugin_api.h"
#include "ui/engine_port.h"

namespace axo {

class RenderSystemPort : public ui::EnginePort {
 public:
  using StreamerFactory = std::function<AudioStreamer*()>;

  // `analysis` (may be null) analyses the tracks loaded while the engine runs, and its store
  // keeps their hot cues; with `midi` inputs, the MIDI controllers run while the output does.
  RenderSystemPort(const EngineSettings& settings, EngineServices services,
                   StreamerFactory create_streamer,
                   std::shared_ptr<analysis::AnalysisService> analysis = nullptr,
                   MidiSettings midi = {});
  ~RenderSystemPort() override;

  ui::AudioStart StartAudio() override;
  std::string TakeAudioNotice() override;
  void StopAudio() override;
  ui::AudioStart ReopenAudio() override;
  bool AudioRunning() override { return output_running_; }
  std::string TakeOutputLoss() override;

  int CurrentTrack() override;
  void SetCurrentTrack(int track_number) override;
  bool CanLoad() override;
  void LoadFile(const std::string& path) override;
  std::optional<ui::LoadFailure> TakeLoadFailure() override;

  void Run(TrackCommand command) override;
  void Eject(int track_number) override;

  bool AnyTrackPlaying() override;
  TrackSnapshot Snapshot(int track_number) override;
  MasterSnapshot TakeMaster() override;

  std::string StartRecording(const std::string& path) override;
  std::string StopRecording() override;
  RecordingStatus Recording() override;

  bool HasPendingLoad() override;
  int LoadProgress() override;
  void CancelLoad() override;

  midi::LearnPort* MidiLearn() override { return midi_.get(); }

  bool VisitFullWaveform(int track_number, int height, const ui::ArgbVisitor& visit) override;
  bool VisitFitWaveform(int track_number, int width, int height,
                        const ui::ArgbVisitor& visit) override;

 private:
  AntidoteSlot* CompleteSlot(int track_number) const;
  // The master section's settings, its meters left for TakeMaster.
  MasterSnapshot PeekMaster() const;
  // A Track's single values (RenderSystem::GetTrackValues).
  TrackSnapshot Values(int track_number) const;
  // Gives the analysis's findings to the render system's Tracks.
  void StartAnalysis();
  // The services the render system runs with: also the saved cues to each load.
  EngineServices RenderServices();
  // Opens and starts the output; the engine runs already.
  ui::AudioStart OpenOutput();

  const EngineSettings settings_;
  const EngineServices services_;
  const StreamerFactory create_streamer_;
  const std::shared_ptr<analysis::AnalysisService> analysis_;
  std::unique_ptr<HotCueKeeper> cue_keeper_;  // with the analysis's store
  const MidiSettings midi_settings_;
  std::unique_ptr<Antidote> antidote_;
  std::unique_ptr<RenderSystem> render_;
  std::unique_ptr<AudioStreamer> streamer_;
  std::unique_ptr<BackgroundLoad> background_load_;
  // Exists while the engine runs; the mix feeds its ring while the output plays.
  std::unique_ptr<MixRecorder> recorder_;
  // Exists while the engine runs, when inputs are enabled; drives render_.
  // The MIDI controllers' door: this port's own commands and snapshots, as the windows use them.
  class MidiDecks : public midi::Decks {
   public:
    explicit MidiDecks(RenderSystemPort& port) : port_(port) {}
    int CurrentDeck() override { return port_.CurrentTrack(); }
    void Run(TrackCommand command) override { port_.Run(command); }
    TrackSnapshot Snapshot(int deck) override { return port_.Snapshot(deck); }
    TrackSnapshot Values(int deck) override { return port_.Values(deck); }
    MasterSnapshot Master() override { return port_.PeekMaster(); }

   private:
    RenderSystemPort& port_;
  };
  MidiDecks midi_decks_{*this};
  std::unique_ptr<MidiControllers> midi_;
  bool output_running_ = false;
};

}  // namespace axo
