#include "engine/track_loader.h"

#include <utility>

#include "engine/decode_ahead.h"
#include "engine/stream_length.h"

namespace axo {

TrackLoader::TrackLoader(Target& target, Antidote& antidote, const EngineSettings& settings,
                         const EngineServices& services)
    : target_(target), antidote_(antidote), settings_(settings), services_(services) {}

TrackLoader::~TrackLoader() {
  StopThread();
  delete pending_source_.exchange(nullptr);
}

bool TrackLoader::CanLoad() const {
  // Without the disk I/O thread a pending load would never be read.
  return thread_.running() && !HasPendingLoad() && !opening_.load(std::memory_order_acquire) &&
         target_.LoadableTrack() != 0;
}

TrackLoader::LoadResult TrackLoader::LoadFile(const char* path) {
  return LoadFileInto(path, target_.LoadableTrack());
}

TrackLoader::LoadResult TrackLoader::LoadFileInto(const char* path, int number) {
  if (number < 1 || number > Antidote::kSlotCount) return LoadResult::kRefused;
  // One load at a time: a second one while a file opens or loads is refused. The pending check
  // comes after opening_ is taken, and OpenPending publishes its load before opening_ is let go,
  // so a LoadFile on another thread sees the one or the other.
  if (opening_.exchange(true, std::memory_order_acq_rel)) return LoadResult::kRefused;
  const LoadResult result = HasPendingLoad() ? LoadResult::kRefused : OpenPending(path, number);
  opening_.store(false, std::memory_order_release);
  return result;
}

TrackLoader::LoadResult TrackLoader::OpenPending(const char* path, int number) {
  // Opening reads the file: no lock is held for it. The Track stays meanwhile, so a file that
  // does not open costs the deck nothing.
  MediaSource* source =
      path != nullptr && services_.create_source ? services_.create_source(path) : nullptr;
  if (source == nullptr) return LoadResult::kCannotOpen;
  // Started while the file opened (from another thread): the playing Track wins.
  if (!target_.RemoveStoppedTrack(number)) {
    delete source;
    return LoadResult::kRefused;
  }
  cancel_.store(false, std::memory_order_relaxed);
  progress_.store(0, std::memory_order_relaxed);
  // The number travels with the source: the current track may change before the step runs.
  pending_track_.store(number, std::memory_order_relaxed);
  pending_source_.store(source, std::memory_order_release);
  return LoadResult::kLoading;
}

void TrackLoader::StartThread() {
  thread_.Start(services_.set_thread_priority, settings_.disk_priority, settings_.disk_sleep_ms,
                [this] { Step(); });
}

void TrackLoader::Step() {
  // The lease counts this thread while it loads, not while it waits for a file.
  if (HasPendingLoad()) RunStep(CoreBudget::Shared().Own(), {});
}

void TrackLoader::StepPlayingAlong(CoreLease core, const std::function<void()>& track_in_map) {
  RunStep(std::move(core), track_in_map);
}

// `core` is held, not used: it counts this thread for the length of the step.
void TrackLoader::RunStep([[maybe_unused]] CoreLease core,
                          const std::function<void()>& track_in_map) {
  std::lock_guard disk(disk_lock_);
  MediaSource* source = pending_source_.load(std::memory_order_acquire);
  if (source == nullptr) return;
  const int number = pending_track_.load(std::memory_order_relaxed);
  try {
    Read(*source, number, track_in_map);
  } catch (...) {
    // Memory for this file (or its Track) could not be had: that load fails, nothing else.
    Drop(number, static_cast<bool>(track_in_map));
  }
  delete source;
  pending_source_.store(nullptr, std::memory_order_release);
}

void TrackLoader::Read(MediaSource& source, int number, const std::function<void()>& track_in_map) {
  AntidoteSlot* slot = antidote_.slot(number - 1);
  if (slot == nullptr) return;
  slot->Reset();
  if (!slot->Reserve(source.GetLength())) return slot->Reset();
  const char* path = source.GetFilePath();
  if (services_.known_loudness && path != nullptr) {
    if (const std::optional<LoudnessFigures> known = services_.known_loudness(path))
      slot->KnowLoudness(*known);
  }
  if (track_in_map) {
    slot->ReadWhileLoading();
    InsertTrackFor(source, number);
    track_in_map();
  }
  // This thread's core is held by the step: the loudness meter's helper (taken in Reserve) and
  // the reading helper share what is left.
  DecodeAhead reading(source, Track::kRenderBlockDoubles, progress_,
                      CoreBudget::Shared().TryHelper());
  // Last of the helpers: a core still free clears the slot's fresh memory ahead of the stores.
  slot->FaultInAhead(CoreBudget::Shared().TryHelper());
  // Stopping the thread ends a load like a cancel.
  while (!cancel_.load(std::memory_order_relaxed) && !thread_.stopping()) {
    const RingBlock* block = reading.Next();
    if (block == nullptr) break;
    slot->Append(block->samples.data(), block->count);
    reading.Release();
  }
  if (cancel_.exchange(false, std::memory_order_relaxed) || thread_.stopping())
    return Drop(number, static_cast<bool>(track_in_map));
  slot->Finish();
  if (!track_in_map)
    InsertTrackFor(source, number,
                   ShortStreamReason(StatedLengthOf(source), slot->length_seconds()));
  if (services_.track_loaded) {
    services_.track_loaded(number, path != nullptr ? path : "", slot->load_generation(),
                           slot->loudness());
  }
}

void TrackLoader::Drop(int number, bool track_inserted) {
  // The slot first: a read waiting for the load ends, and with it the render pass that holds
  // render_lock.
  if (AntidoteSlot* slot = antidote_.slot(number - 1)) slot->Reset();
  if (track_inserted) target_.RemoveLoadedTrack(number);
}

void TrackLoader::InsertTrackFor(MediaSource& source, int number, std::string load_note) {
  const char* path = source.GetFilePath();
  auto track = std::make_unique<Track>(number, antidote_.slot(number - 1),
                                       path != nullptr ? path : "", settings_, services_);
  track->set_load_note(std::move(load_note));
  target_.InsertLoadedTrack(number, std::move(track));
}

}  // namespace axo
