// The render system: the TrackMap, the current track and every track command, the render thread
// and the mixing callback; loading goes through its TrackLoader.
//
// Locks, outermost first: the loader's disk_lock (one load step), render_lock (a render pass, the
// transport commands, every change of the TrackMap), map_lock (every change of the TrackMap too,
// and the commands and queries of a Track's single values: never held across a render pass),
// then a slot's lock or a Track's queue lock, never both. The mixing callback takes none of the
// first three (see mix_snapshots.h).
//
// Every command, and every query, is safe from any thread: the ones that touch a Track look it up
// and use it with render_lock or map_lock held, so none can meet a Track being destroyed. Those of
// the single values a fader moves (volume, pitch) take map_lock alone, so that a fader's stream of
// commands never waits for a render pass.
//
// Without threads (tests, axo-tool) RenderPass, loader().Step and MixAudio can be called directly.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/antidote.h"
#include "engine/engine_settings.h"
#include "engine/engine_thread.h"
#include "engine/master_controls.h"
#include "engine/master_snapshot.h"
#include "engine/mix_ring.h"
#include "engine/mix_snapshots.h"
#include "engine/mixer.h"
#include "engine/render_crew.h"
#include "engine/shifter_delay.h"
#include "engine/track_command.h"
#include "engine/track_loader.h"
#include "engine/track_map.h"
#include "engine/track_snapshot.h"
#include "plugin_host/plugin_api.h"

namespace axo {

class RenderSystem : private TrackLoader::Target {
 public:
  static constexpr int kTrackCount = 12;

  RenderSystem(Antidote& antidote, const EngineSettings& settings, EngineServices services);
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;
  // Stops the threads and removes every Track; the mixing callback must not run any more.
  ~RenderSystem();

  // 1..12, or 0 for none (then the commands do nothing). Starts at 1; other values give 0.
  int current_track() const { return current_track_.load(std::memory_order_relaxed); }
  void SetCurrentTrack(int number);

  // Loading into the current track, through the disk I/O thread or direct steps.
  TrackLoader& loader() { return loader_; }
  const TrackLoader& loader() const { return loader_; }
  // What a loader of another's (axo-tool's sessions, which load several decks at once) loads
  // through.
  TrackLoader::Target& load_target() { return *this; }

  // The one command entry: `command` on its track, or on the current track when it names none;
  // the master section's commands act on no Track.
  void Run(TrackCommand command);
  // The master section's settings and meters. Takes the meters' peaks, so one reader only (the
  // windows' refresh).
  MasterSnapshot TakeMasterSnapshot();
  // The master section's settings alone, its meters left as they are: any thread, any number.
  MasterSnapshot PeekMasterSnapshot() const;

  // Removes the Track of `number` when it is not playing.
  void Eject(int number);
  // Stops every Track in number order, then removes them all.
  void StopAll();

  // What the analysis found for the file the load `load_generation` of `number`'s slot put there;
  // nothing when another file has come since. Any thread.
  void SetTempoKey(int number, uint64_t load_generation, const TempoKey& tempo_key);

  // The cues saved for the file the load `load_generation` of `number`'s slot put there (see
  // Track::SetHotCues); nothing when another file has come since. Any thread.
  void SetHotCues(int number, uint64_t load_generation, const Track::HotCues& cues,
                  std::string note);

  // State for the user interface. False (and `out` reset to "nothing loaded") without a Track.
  bool GetTrackSnapshot(int number, TrackSnapshot* out) const;
  // The same for the single values alone (loaded, playing, paused, volume_db, pitch, tempo; the
  // rest as "nothing loaded"), without waiting for a render pass.
  bool GetTrackValues(int number, TrackSnapshot* out) const;
  // The lowest number whose Track is playing (paused counts), 0 when none.
  int FirstPlayingTrack() const;
  int track_count() const;
  Antidote& antidote() const { return antidote_; }

  // The render thread and the loader's disk I/O thread.
  void StartThreads();
  void StopThreads();
  bool threads_running() const { return render_thread_.running(); }

  // One pass of the render thread (takes render_lock).
  void RenderPass();
  // The same pass with each Track that needs rendering on a thread of `crew` (or the caller's).
  void RenderPass(RenderCrew& crew);
  // The same pass with `mix` (a mix of `frames` frames) run beside it on a thread of `crew`, as
  // the player's render thread and audio output run side by side, but rendering just what the
  // pass after that mix would: each audible Track's queue counts as the mix will leave it. Only
  // when nothing else the pass does hangs on how far the mix has got (no moving Track has ended
  // or holds less than `frames`, no follower has a change of its leader's tempo to take up); else
  // false, doing neither.
  bool RenderPassBeside(RenderCrew& crew, int64_t frames, const std::function<void()>& mix);
  // Mixes wait for the render side instead of skipping a queue it holds: for offline mixes, whose
  // output must not depend on the threads' timing. Before the first mix.
  void SetOfflineMix(bool offline) { mixer_.set_offline(offline); }
  // The mixing callback: fills `sample_count` doubles (frames x channels, 2 or 4) of the buffer and
  // returns the number of Tracks. Never blocks, allocates or frees.
  int MixAudio(MixBuffer* buffer, int sample_count, int channels);
  // Where MixAudio copies channels 1 and 2 of what it hands the output (a recording); null for
  // none. The ring must outlive every MixAudio call that may still see it.
  void SetRecordingRing(MixRing* ring) { recording_ring_.store(ring, std::memory_order_release); }

 private:
  // TrackLoader::Target, each with render_lock.
  int LoadableTrack() const override;
  bool RemoveStoppedTrack(int number) override;
  void InsertLoadedTrack(int number, std::unique_ptr<Track> track) override;
  void RemoveLoadedTrack(int number) override;

  // render_lock held: the Track of `number` exists and is playing (or paused).
  bool Playing(int number) const;
  // render_lock held.
  void RemoveTrack(int number);
  // The commands of Run that act on the Track alone.
  void RunTransportCommand(Track& track, const TrackCommand& command);
  // GetTrackValues's part of a snapshot of `track`.
  static void FillValues(const Track& track, TrackSnapshot* out);
  // The commands of a single value, map_lock held; false (doing nothing) for any other.
  bool RunValueCommand(Track& track, const TrackCommand& command) const;
  double TempoStep(double value) const;

  // Beat-matching, render_lock held (render_sync.cpp). A sync or beat-matching command; false
  // (doing nothing) for any other.
  bool RunSyncCommand(Track& track, const TrackCommand& command);
  // `beats`: the beats too, at once when the deck moves, else as it starts.
  void Sync(Track& track, bool beats);
  // The Track has just begun to move: it counts as started now, and a synced one meets the beat.
  void Started(Track& track);
  // The leader of `follower`'s number, or null.
  Track* LeaderOf(int follower) const;
  // Moves the read of `track` (at its tempo now) so that its beats fall on `leader`'s.
  void AlignBeats(Track& track, const Track& leader);
  // The leader whose tempo change `follower` has yet to take up; null when none.
  const Track* LeaderToFollow(const Track& follower) const;
  bool FollowersUpToDate() const;
  // Each synced Track takes up a change of its leader's tempo before the pass renders.
  void FollowLeaders();

  // The render pass, render_lock held: Tracks that have played to their end stop (and go, with
  // auto_eject); the others that need it are rendered.
  struct DueTracks {
    std::array<Track*, kTrackCount> tracks{};
    int count = 0;
  };
  DueTracks StopEndedAndFindDue();
  static void Render(Track& track);
  void RunRenderPass(RenderCrew* crew);
  // Whether a pass beside a mix of `frames` does what it would after it (see RenderPassBeside).
  bool PassIgnoresMix(int64_t frames) const;

  Antidote& antidote_;
  const EngineSettings settings_;
  const EngineServices services_;

  mutable std::recursive_mutex render_lock_;
  mutable std::mutex map_lock_;
  TrackMap map_;  // changed with both locks held, read with either
  MixSnapshots snapshots_;
  MasterControls master_controls_;
  Mixer mixer_;
  std::atomic<MixRing*> recording_ring_{nullptr};
  std::atomic<int> current_track_{1};
  ShifterDelay shifter_delay_;  // under render_lock
  uint64_t starts_ = 0;         // under render_lock: the order Tracks began to move in

  TrackLoader loader_;
  EngineThread render_thread_;
};

}  // namespace axo
