// The render system: the TrackMap, the current track and every track command, loading through
// the disk I/O thread, the render thread and the mixing callback.
//
// Locks, outermost first: disk_lock (one load step), render_lock (a render pass, the transport
// commands, every change of the TrackMap), then a slot's lock or a Track's queue lock, never both.
// The mixing callback takes none of the first two (see mix_snapshots.h).
//
// Every command, and every query, is safe from any thread: the ones that touch a Track look it up
// and use it with render_lock held, so none can meet a Track being destroyed.
//
// Without threads (tests, axo-tool) RenderPass, LoadStep and MixAudio can be called directly.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/antidote.h"
#include "engine/core_budget.h"
#include "engine/engine_settings.h"
#include "engine/mix_ring.h"
#include "engine/mix_snapshots.h"
#include "engine/track_command.h"
#include "engine/track_map.h"
#include "engine/track_snapshot.h"
#include "plugin_host/plugin_api.h"

namespace axo {

class RenderSystem {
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

  // Loading. CanLoad: the engine threads run, no load is pending, a current track is set and its
  // Track, if any, is not playing. LoadFile opens the file first; only once a plug-in has opened it
  // does the file replace the current track's stopped Track and become the pending load for that
  // track number. A file that does not open (kCannotOpen) leaves the Track as it was.
  enum class LoadResult { kLoading, kRefused, kCannotOpen };
  bool CanLoad() const;
  LoadResult LoadFile(const char* path);
  bool HasPendingLoad() const { return pending_source_.load(std::memory_order_acquire) != nullptr; }
  int pending_track() const { return pending_track_.load(std::memory_order_relaxed); }
  int load_progress() const { return load_progress_.load(std::memory_order_relaxed); }
  void CancelLoad() { load_cancel_.store(true, std::memory_order_relaxed); }
  bool load_cancel() const { return load_cancel_.load(std::memory_order_relaxed); }

  // The windows' commands on the current track: one of the methods below.
  void Run(TrackCommand command);

  // Transport of the current track.
  void Play();
  void PlayReverse();
  void Stop();
  void TogglePause();
  void Cue(bool held);
  void FastRewind(bool held);
  void FastForward(bool held);
  void SeekTo(double seconds);
  void ToggleReverse();
  void ToggleHeadphones();

  // Parameters of the current track.
  void PitchDown(bool alt);
  void PitchUp(bool alt);
  void TempoDown(bool alt);
  void TempoUp(bool alt);
  void ResetPitchTempo();
  void StepVolume(int direction);
  void SetVolume(double db);
  void ToggleRepeat();

  // Removes the Track of `number` when it is not playing.
  void Eject(int number);
  // Stops every Track in number order, then removes them all.
  void StopAll();

  // State for the user interface. False (and `out` reset to "nothing loaded") without a Track.
  bool GetTrackSnapshot(int number, TrackSnapshot* out) const;
  // The lowest number whose Track is playing (paused counts), 0 when none.
  int FirstPlayingTrack() const;
  int track_count() const;
  Antidote& antidote() const { return antidote_; }

  // Threads.
  void StartThreads();
  void StopThreads();
  bool threads_running() const { return threads_running_.load(std::memory_order_relaxed); }

  // One pass of the render thread (takes render_lock).
  void RenderPass();
  // One step of the disk I/O thread (takes disk_lock): reads the pending source, if any. A load
  // that fails inside (no memory for the file) leaves its number empty and the slot reset.
  void LoadStep();
  // A load step whose Track is in the map from the start, so that it can be played while the
  // file loads (axo-tool's render): the slot's reads wait for what they need
  // (AntidoteSlot::ReadWhileLoading). `track_in_map` is called once it is there. `core` is the
  // core the caller holds for this thread. A load that is cancelled or fails removes its Track
  // again.
  void LoadStepPlayingAlong(CoreLease core, const std::function<void()>& track_in_map);
  // The mixing callback: fills `sample_count` doubles (frames x channels, 2 or 4) of the buffer and
  // returns the number of Tracks. Never blocks, allocates or frees.
  int MixAudio(MixBuffer* buffer, int sample_count, int channels);
  // Where MixAudio copies channels 1 and 2 of what it hands the output (a recording); null for
  // none. The ring must outlive every MixAudio call that may still see it.
  void SetRecordingRing(MixRing* ring) { recording_ring_.store(ring, std::memory_order_release); }

 private:
  // Runs `command` on the current track's Track, if any, with render_lock held.
  template <typename Command>
  void WithCurrentTrack(Command command);
  void StepRatio(void (Track::*step)(double), double delta);
  // render_lock held: the Track of `number` exists and is playing (or paused).
  bool Playing(int number) const;
  void RemoveTrack(int number);
  void InsertTrack(int number, std::unique_ptr<Track> track);
  // The load step on the thread that holds `core`. With `track_in_map`, the Track is inserted
  // before reading and that is called then; without, the Track comes once the file is loaded.
  void RunLoadStep(CoreLease core, const std::function<void()>& track_in_map);
  // Reads `source` into the slot of `number` and inserts the new Track; a cancelled load leaves
  // neither.
  void RunLoad(MediaSource& source, int number, const std::function<void()>& track_in_map);
  // Empties the slot of a load that did not end well, and removes its Track if it was inserted.
  void DropLoad(int number, bool track_inserted);
  // The Track that plays the slot of `number`, made before render_lock is taken: making it may
  // read the file (the tags, the pitch shifter).
  void InsertTrackFor(MediaSource& source, int number);
  void MixTrack(Track& track, double* out, size_t count, int channels);
  // An engine thread: `step`, then a sleep of `sleep_ms` that stopping cuts short, until `stop`.
  void ThreadBody(int priority, int sleep_ms, const std::atomic<bool>& stop,
                  void (RenderSystem::*step)());

  Antidote& antidote_;
  const EngineSettings settings_;
  const EngineServices services_;

  mutable std::recursive_mutex render_lock_;
  TrackMap map_;
  MixSnapshots snapshots_;
  std::atomic<MixRing*> recording_ring_{nullptr};
  std::atomic<int> current_track_{1};

  std::mutex disk_lock_;
  std::atomic<MediaSource*> pending_source_{nullptr};
  std::atomic<int> pending_track_{0};
  bool load_opening_ = false;  // a LoadFile is opening its file (render_lock)
  std::atomic<int> load_progress_{0};
  std::atomic<bool> load_cancel_{false};

  std::thread render_thread_;
  std::thread disk_thread_;
  std::atomic<bool> render_stop_{false};
  std::atomic<bool> disk_stop_{false};
  std::atomic<bool> threads_running_{false};
  std::mutex sleep_mutex_;
  std::condition_variable sleep_wake_;
};

}  // namespace axo
