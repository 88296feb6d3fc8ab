// Loading: LoadFile on the user-interface thread, the load step on the disk I/O thread.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core_budget.h"
#include "engine/decode_ahead.h"
#include "engine/render_system.h"

namespace axo {

bool RenderSystem::CanLoad() const {
  // Without the disk I/O thread a pending load would never be read.
  if (!threads_running() || HasPendingLoad()) return false;
  std::lock_guard lock(render_lock_);
  return !load_opening_ && current_track() != 0 && !Playing(current_track());
}

RenderSystem::LoadResult RenderSystem::LoadFile(const char* path) {
  int number;
  {
    std::lock_guard lock(render_lock_);
    number = current_track();
    // One load at a time: a second one while a file opens or loads is ignored.
    if (number == 0 || load_opening_ || HasPendingLoad() || Playing(number))
      return LoadResult::kRefused;
    load_opening_ = true;
  }
  // Opening reads the file: the render thread must not wait for it. The Track stays meanwhile, so
  // a file that does not open costs the deck nothing.
  MediaSource* source =
      path != nullptr && services_.create_source ? services_.create_source(path) : nullptr;
  std::lock_guard lock(render_lock_);
  load_opening_ = false;
  if (source == nullptr) return LoadResult::kCannotOpen;
  // Started while the file opened (from another thread): the playing Track wins.
  if (Playing(number)) {
    delete source;
    return LoadResult::kRefused;
  }
  RemoveTrack(number);
  load_cancel_.store(false, std::memory_order_relaxed);
  load_progress_.store(0, std::memory_order_relaxed);
  // The number travels with the source: the current track may change before the step runs.
  pending_track_.store(number, std::memory_order_relaxed);
  pending_source_.store(source, std::memory_order_release);
  return LoadResult::kLoading;
}

bool RenderSystem::Playing(int number) const {
  const Track* track = map_.Find(number);
  return track != nullptr && track->playing();
}

void RenderSystem::LoadStep() {
  // The lease counts this thread while it loads, not while it waits for a file.
  if (HasPendingLoad()) RunLoadStep(CoreBudget::Shared().Own(), {});
}

void RenderSystem::LoadStepPlayingAlong(CoreLease core, const std::function<void()>& track_in_map) {
  RunLoadStep(std::move(core), track_in_map);
}

// `core` is held, not used: it counts this thread for the length of the step.
void RenderSystem::RunLoadStep([[maybe_unused]] CoreLease core,
                               const std::function<void()>& track_in_map) {
  std::lock_guard disk(disk_lock_);
  MediaSource* source = pending_source_.load(std::memory_order_acquire);
  if (source == nullptr) return;
  const int number = pending_track_.load(std::memory_order_relaxed);
  try {
    RunLoad(*source, number, track_in_map);
  } catch (...) {
    // Memory for this file (or its Track) could not be had: that load fails, nothing else.
    DropLoad(number, static_cast<bool>(track_in_map));
  }
  delete source;
  pending_source_.store(nullptr, std::memory_order_release);
}

void RenderSystem::RunLoad(MediaSource& source, int number,
                           const std::function<void()>& track_in_map) {
  AntidoteSlot* slot = antidote_.slot(number - 1);
  if (slot == nullptr) return;
  slot->Reset();
  if (!slot->Reserve(source.GetLength())) return slot->Reset();
  if (track_in_map) {
    slot->ReadWhileLoading();
    InsertTrackFor(source, number);
    track_in_map();
  }
  // This thread's core is held by the step: the loudness meter's helper (taken in Reserve) and
  // the reading helper share what is left.
  DecodeAhead reading(source, Track::kRenderBlockDoubles, load_progress_,
                      CoreBudget::Shared().TryHelper());
  // Last of the helpers: a core still free clears the slot's fresh memory ahead of the stores.
  slot->FaultInAhead(CoreBudget::Shared().TryHelper());
  // Stopping the threads ends a load like a cancel.
  while (!load_cancel_.load(std::memory_order_relaxed) &&
         !disk_stop_.load(std::memory_order_relaxed)) {
    const RingBlock* block = reading.Next();
    if (block == nullptr) break;
    slot->Append(block->samples.data(), block->count);
    reading.Release();
  }
  if (load_cancel_.exchange(false, std::memory_order_relaxed) ||
      disk_stop_.load(std::memory_order_relaxed)) {
    return DropLoad(number, static_cast<bool>(track_in_map));
  }
  slot->Finish();
  if (!track_in_map) InsertTrackFor(source, number);
}

void RenderSystem::DropLoad(int number, bool track_inserted) {
  // The slot first: a read waiting for the load ends, and with it the render pass that holds
  // render_lock.
  if (AntidoteSlot* slot = antidote_.slot(number - 1)) slot->Reset();
  if (!track_inserted) return;
  std::lock_guard lock(render_lock_);
  RemoveTrack(number);
}

void RenderSystem::InsertTrackFor(MediaSource& source, int number) {
  const char* path = source.GetFilePath();
  auto track = std::make_unique<Track>(number, antidote_.slot(number - 1),
                                       path != nullptr ? path : "", settings_, services_);
  std::lock_guard lock(render_lock_);
  InsertTrack(number, std::move(track));
}

}  // namespace axo
