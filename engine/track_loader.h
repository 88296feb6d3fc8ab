// Loading a file into a track number: LoadFile on the user-interface thread opens the file and
// makes it the pending load; the load step on the disk I/O thread (the loader's own) reads it into
// the number's slot and hands the render system the new Track. One load at a time, with its
// progress and its cancel.
//
// Locks: disk_lock is held for one load step, and render_lock (the render system's) is taken only
// inside it, for each call to Target, never the other way round. LoadFile takes neither while it
// opens the file, so the render thread never waits for a disk.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/antidote.h"
#include "engine/core_budget.h"
#include "engine/engine_settings.h"
#include "engine/engine_thread.h"
#include "engine/track.h"
#include "plugin_host/plugin_api.h"

namespace axo {

class TrackLoader {
 public:
  // The render system's Tracks as a load sees them. Each call takes render_lock for its own length.
  class Target {
   public:
    // The number a load goes to now: the current track, unless none is set or its Track plays
    // (paused counts); then 0.
    virtual int LoadableTrack() const = 0;
    // Removes the stopped Track of `number`, if any, to make way for a load; false, keeping it,
    // when it plays.
    virtual bool RemoveStoppedTrack(int number) = 0;
    // Puts the Track a load made in place as `number`.
    virtual void InsertLoadedTrack(int number, std::unique_ptr<Track> track) = 0;
    // Takes out the Track of a load that failed after inserting it, playing or not.
    virtual void RemoveLoadedTrack(int number) = 0;

   protected:
    ~Target() = default;
  };

  // The Tracks it makes take `settings` and `services`, which must outlive the loader.
  TrackLoader(Target& target, Antidote& antidote, const EngineSettings& settings,
              const EngineServices& services);
  TrackLoader(const TrackLoader&) = delete;
  TrackLoader& operator=(const TrackLoader&) = delete;
  // Stops the disk I/O thread and drops a pending load.
  ~TrackLoader();

  // CanLoad: the disk I/O thread runs, no load is pending or opening, and a current track is set
  // whose Track, if any, is not playing. LoadFile opens the file first; only once a plug-in has
  // opened it does the file replace the current track's stopped Track and become the pending load
  // for that track number. A file that does not open (kCannotOpen) leaves the Track as it was.
  enum class LoadResult { kLoading, kRefused, kCannotOpen };
  bool CanLoad() const;
  LoadResult LoadFile(const char* path);
  // LoadFile for `number` (1..12, else refused) rather than the current track, which may change
  // while the file opens (BackgroundLoad).
  LoadResult LoadFileInto(const char* path, int number);
  bool HasPendingLoad() const { return pending_source_.load(std::memory_order_acquire) != nullptr; }
  int pending_track() const { return pending_track_.load(std::memory_order_relaxed); }
  // 0..100 of the pending load.
  int progress() const { return progress_.load(std::memory_order_relaxed); }
  // Ends the pending load: its number stays empty. A cancel with no load pending is forgotten
  // by the next LoadFile.
  void Cancel() { cancel_.store(true, std::memory_order_relaxed); }
  bool cancel_requested() const { return cancel_.load(std::memory_order_relaxed); }

  // The disk I/O thread, which runs Step; the render system starts and stops it with its own.
  void StartThread();
  void StopThread() { thread_.Stop(); }

  // One load step (takes disk_lock): reads the pending source, if any. A load that fails inside
  // (no memory for the file) leaves its number empty and the slot reset. A file whose audio ends
  // clearly before the length it states gets a Track whose load note says so.
  void Step();
  // A load step whose Track is in the map from the start, so that it can be played while the
  // file loads (axo-tool's render): the slot's reads wait for what they need
  // (AntidoteSlot::ReadWhileLoading). `track_in_map` is called once it is there. `core` is the
  // core the caller holds for this thread. A load that is cancelled or fails removes its Track
  // again.
  void StepPlayingAlong(CoreLease core, const std::function<void()>& track_in_map);

 private:
  // Opens `path` and makes it the pending load of `number`.
  LoadResult OpenPending(const char* path, int number);
  // The load step on the thread that holds `core`. With `track_in_map`, the Track is inserted
  // before reading and that is called then; without, the Track comes once the file is loaded.
  void RunStep(CoreLease core, const std::function<void()>& track_in_map);
  // Reads `source` into the slot of `number` and inserts the new Track; a cancelled load leaves
  // neither.
  void Read(MediaSource& source, int number, const std::function<void()>& track_in_map);
  // Empties the slot of a load that did not end well, and removes its Track if it was inserted.
  void Drop(int number, bool track_inserted);
  // The Track that plays the slot of `number`, made before render_lock is taken: making it may
  // read the file (the tags, the pitch shifter). `load_note` is what the load found amiss.
  void InsertTrackFor(MediaSource& source, int number, std::string load_note = {});

  Target& target_;
  Antidote& antidote_;
  const EngineSettings& settings_;
  const EngineServices& services_;

  std::mutex disk_lock_;
  std::atomic<MediaSource*> pending_source_{nullptr};
  std::atomic<int> pending_track_{0};
  std::atomic<bool> opening_{false};  // a LoadFile is opening its file
  std::atomic<int> progress_{0};
  std::atomic<bool> cancel_{false};
  EngineThread thread_;
};

}  // namespace axo
