// The library's share of a controller: scroll ticks and loads from the MIDI thread, taken by the
// user-interface thread's refresh all at once. A flood of ticks adds up in one number instead of
// queueing events for the windows, so it cannot hold them up.
#pragma once

#include <atomic>

namespace axo::midi {

class LibraryMotion {
 public:
  // The MIDI thread.
  void Scroll(int ticks) { ticks_.fetch_add(ticks, std::memory_order_relaxed); }
  void Load() { loads_.store(true, std::memory_order_relaxed); }
  // The user-interface thread: the rows to move the selection by since the last call (down when
  // positive), and whether a load came meanwhile.
  int TakeTicks() { return ticks_.exchange(0, std::memory_order_relaxed); }
  bool TakeLoad() { return loads_.exchange(false, std::memory_order_relaxed); }

 private:
  std::atomic<int> ticks_{0};
  std::atomic<bool> loads_{false};
};

}  // namespace axo::midi
