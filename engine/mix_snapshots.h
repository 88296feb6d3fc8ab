// How the mixing thread, which takes no render_lock, stays clear of Tracks being inserted or
// removed.
//
// Every change of the TrackMap (made with render_lock held) publishes a new immutable MixView:
// a plain array of the Track pointers in number order. The mixer enters by bumping `mix_epoch_`
// (odd while inside), loads the current view and uses only it; it leaves by bumping the epoch
// again. It never waits and never allocates or frees.
//
// A Track taken out of the map is not destroyed at once: it is retired together with the view
// that still names it, stamped with the epoch read right after the new view was published. The
// stamp is even when no mix was running, so no mixer can ever see the old view again; when it is
// odd, the mix running at that moment may still use the old view, and the Track is freed only
// once the epoch has moved on. Both epoch operations and the view swap are sequentially
// consistent, which makes the argument hold. Only one thread mixes at a time (the audio output's).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/mix_fence.h"
#include "engine/track.h"
#include "engine/track_map.h"

namespace axo {

struct MixView {
  static constexpr int kMaxTracks = 12;
  int count = 0;  // entries of the TrackMap
  Track* tracks[kMaxTracks] = {};
};

class MixSnapshots : public MixFence {
 public:
  MixSnapshots();
  MixSnapshots(const MixSnapshots&) = delete;
  MixSnapshots& operator=(const MixSnapshots&) = delete;
  // The mixing thread must have stopped.
  ~MixSnapshots();

  // Writer side, render_lock held: publishes the map as it now is; `removed` (may be null) is the
  // Track just taken out of it. Frees what no mixer can see any more.
  void Publish(const TrackMap& map, std::unique_ptr<Track> removed);
  void Reclaim();
  size_t retired_count() const { return retired_.size(); }

  // Mixing thread: Enter gives the view to use until Exit.
  const MixView* Enter();
  void Exit();

  // Any thread but the mixing one: waits while the epoch stays at the odd value it had on entry,
  // for at most 50 ms.
  void AwaitRunningMix() const override;

 private:
  struct Retired {
    std::unique_ptr<MixView> view;
    std::unique_ptr<Track> track;
    uint64_t epoch;
  };

  std::unique_ptr<MixView> owned_view_;
  std::atomic<const MixView*> current_{nullptr};
  std::atomic<uint64_t> mix_epoch_{0};
  std::vector<Retired> retired_;
};

}  // namespace axo
