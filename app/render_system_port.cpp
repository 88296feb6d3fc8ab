#include "app/render_system_port.h"

#include "app/grid_keeper.h"
#include "engine/mix_callback.h"
#include "platform/text_file.h"
#include "plugin_host/host_functions.h"

namespace axo {
namespace {

ui::ArgbImageView ViewOf(const ArgbImage& image) {
  return {image.pixels(), image.width(), image.height(), image.width()};
}

}  // namespace

RenderSystemPort::RenderSystemPort(const EngineSettings& settings, EngineServices services,
                                   StreamerFactory create_streamer,
                                   std::shared_ptr<analysis::AnalysisService> analysis,
                                   MidiSettings midi)
    : settings_(settings),
      services_(std::move(services)),
      create_streamer_(std::move(create_streamer)),
      analysis_(std::move(analysis)),
      midi_settings_(std::move(midi)) {
  if (analysis_)
    cue_keeper_ = std::make_unique<HotCueKeeper>(analysis_->store(), settings.sample_rate);
}

EngineServices RenderSystemPort::RenderServices() {
  EngineServices services = services_;
  if (!cue_keeper_) return services;
  // On the disk I/O thread, while the render system lives (its threads end before it goes).
  services.track_loaded = [this, loaded = services_.track_loaded](
                              int number, const std::string& path, uint64_t generation,
                              const LoudnessFigures& loudness) {
    if (loaded) loaded(number, path, generation, loudness);
    cue_keeper_->Loaded(*render_, number, path, generation);
  };
  return services;
}

RenderSystemPort::~RenderSystemPort() { StopAudio(); }

ui::AudioStart RenderSystemPort::StartAudio() {
  antidote_ = std::make_unique<Antidote>(settings_);
  render_ = std::make_unique<RenderSystem>(*antidote_, settings_, RenderServices());
  if (create_streamer_) streamer_.reset(create_streamer_());
  if (!streamer_) return ui::AudioStart::kNoAudioSystem;
  render_->StartThreads();
  if (analysis_) StartAnalysis();
  background_load_ = std::make_unique<BackgroundLoad>(render_->loader());
  recorder_ = std::make_unique<MixRecorder>(settings_.sample_rate);
  render_->SetRecordingRing(&recorder_->ring());
  SetMixAudioTarget(render_.get());
  // The controllers drive the decks whether or not the output opens, as the keys do.
  if (!midi_settings_.inputs.empty())
    midi_ = std::make_unique<MidiControllers>(midi_settings_, midi_decks_);
  return OpenOutput();
}

ui::AudioStart RenderSystemPort::OpenOutput() {
  if (!streamer_->Open()) return ui::AudioStart::kDeviceFailed;
  streamer_->Start(&MixAudioCallback);
  output_running_ = true;
  return ui::AudioStart::kStarted;
}

void RenderSystemPort::StartAnalysis() {
  RenderSystem* render = render_.get();
  analysis_->Start(
      [render](int number, uint64_t generation, const analysis::TrackAnalysis& found) {
        render->SetTempoKey(number, generation, analysis::TempoKeyOf(found));
      },
      [render] { return render->loader().HasPendingLoad(); });
}

ui::AudioStart RenderSystemPort::ReopenAudio() {
  if (!streamer_ || !render_) return ui::AudioStart::kNoAudioSystem;
  streamer_->Halt();
  streamer_->Close();
  output_running_ = false;
  // What the closed output said of itself is history now.
  axo::TakeAudioOutputLoss();
  return OpenOutput();
}

std::string RenderSystemPort::TakeOutputLoss() {
  std::string loss = axo::TakeAudioOutputLoss();
  if (!loss.empty()) output_running_ = false;
  return loss;
}

std::string RenderSystemPort::TakeAudioNotice() { return axo::TakeAudioNotice(); }

void RenderSystemPort::StopAudio() {
  midi_.reset();  // its commands go to render_
  // The output stops calling the mix before the tracks and threads it reads go away.
  if (streamer_) {
    streamer_->Halt();
    streamer_->Close();
  }
  output_running_ = false;
  SetMixAudioTarget(nullptr);
  // Nothing is delivered to the render system once it is gone.
  if (analysis_) analysis_->Stop();
  // A file still opening is waited for: the plug-ins give up on one that keeps them busy.
  background_load_.reset();
  if (render_) {
    render_->StopAll();
    render_->StopThreads();
  }
  streamer_.reset();
  render_.reset();
  recorder_.reset();  // finishes a recording still running
  antidote_.reset();
}

std::string RenderSystemPort::StartRecording(const std::string& path) {
  if (!recorder_ || !output_running_) return "the audio output is not running";
  std::string error;
  return recorder_->Start(path, &error) ? std::string() : error;
}

std::string RenderSystemPort::StopRecording() {
  std::string error;
  return !recorder_ || recorder_->Stop(&error) ? std::string() : error;
}

RecordingStatus RenderSystemPort::Recording() {
  return recorder_ ? recorder_->Status() : RecordingStatus{};
}

int RenderSystemPort::CurrentTrack() { return render_ ? render_->current_track() : 0; }
void RenderSystemPort::SetCurrentTrack(int track_number) {
  if (render_) render_->SetCurrentTrack(track_number);
}
bool RenderSystemPort::CanLoad() {
  return background_load_ && !background_load_->busy() && render_->loader().CanLoad();
}

void RenderSystemPort::LoadFile(const std::string& path) {
  // The number is taken now: the current track may change while the file opens.
  if (CanLoad()) background_load_->Begin(path, render_->current_track());
}

std::optional<ui::LoadFailure> RenderSystemPort::TakeLoadFailure() {
  const std::optional<BackgroundLoad::FailedOpen> failed =
      background_load_ ? background_load_->TakeFailure() : std::nullopt;
  if (!failed) return std::nullopt;
  const std::string unreadable = UnreadableReason(failed->path);
  return ui::LoadFailure{failed->path,
                         unreadable.empty() ? "no plug-in can open this file" : unreadable,
                         failed->track_number};
}

void RenderSystemPort::Run(TrackCommand command) {
  if (!render_) return;
  const bool may_change_cues =
      command.action == TrackAction::kHotCue || command.action == TrackAction::kHotCueClear;
  const bool may_edit_grid =
      command.action == TrackAction::kTap || command.action == TrackAction::kScaleBpm;
  if (!cue_keeper_ || !(may_change_cues || may_edit_grid)) return render_->Run(command);
  const int number = command.track != 0 ? command.track : render_->current_track();
  TrackSnapshot before, after;
  render_->GetTrackSnapshot(number, &before);
  render_->Run(command);
  if (!render_->GetTrackSnapshot(number, &after)) return;
  // A jump changes nothing to keep, nor does a tap that gives no grid yet.
  if (may_change_cues && !SameHotCues(before, after)) cue_keeper_->Keep(after);
  if (may_edit_grid && after.grid_edits != before.grid_edits)
    KeepEditedGrid(analysis_->store(), after);
}

void RenderSystemPort::Eject(int track_number) {
  if (render_) render_->Eject(track_number);
}

bool RenderSystemPort::AnyTrackPlaying() { return render_ && render_->FirstPlayingTrack() != 0; }

TrackSnapshot RenderSystemPort::Snapshot(int track_number) {
  TrackSnapshot snapshot;
  if (render_) render_->GetTrackSnapshot(track_number, &snapshot);
  return snapshot;
}

MasterSnapshot RenderSystemPort::TakeMaster() {
  return render_ ? render_->TakeMasterSnapshot() : MasterSnapshot{};
}

TrackSnapshot RenderSystemPort::Values(int track_number) const {
  TrackSnapshot values;
  if (render_) render_->GetTrackValues(track_number, &values);
  return values;
}

MasterSnapshot RenderSystemPort::PeekMaster() const {
  return render_ ? render_->PeekMasterSnapshot() : MasterSnapshot{};
}

bool RenderSystemPort::HasPendingLoad() {
  return background_load_ && (background_load_->opening() || render_->loader().HasPendingLoad());
}
int RenderSystemPort::LoadProgress() { return render_ ? render_->loader().progress() : 0; }
void RenderSystemPort::CancelLoad() {
  if (background_load_) background_load_->Cancel();
}

AntidoteSlot* RenderSystemPort::CompleteSlot(int track_number) const {
  AntidoteSlot* slot = antidote_ ? antidote_->slot(track_number - 1) : nullptr;
  return slot && slot->complete() ? slot : nullptr;
}

namespace {

using UseImage = void (AntidoteSlot::*)(const std::function<void(const ArgbImage&)>&);

bool VisitImage(AntidoteSlot& slot, UseImage use, const ui::ArgbVisitor& visit) {
  bool visited = false;
  (slot.*use)([&](const ArgbImage& image) {
    if (image.empty()) return;
    visit(ViewOf(image));
    visited = true;
  });
  return visited;
}

}  // namespace

bool RenderSystemPort::VisitFullWaveform(int track_number, int height,
                                         const ui::ArgbVisitor& visit) {
  AntidoteSlot* slot = CompleteSlot(track_number);
  if (!slot) return false;
  slot->DrawFullWaveform(height);
  return VisitImage(*slot, &AntidoteSlot::UseFullImage, visit);
}

bool RenderSystemPort::VisitFitWaveform(int track_number, int width, int height,
                                        const ui::ArgbVisitor& visit) {
  AntidoteSlot* slot = CompleteSlot(track_number);
  if (!slot) return false;
  slot->DrawFitWaveform(width, height);
  return VisitImage(*slot, &AntidoteSlot::UseFitImage, visit);
}

}  // namespace axo
