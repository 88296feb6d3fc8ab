// The mixing callback, on the audio output's thread: it takes no render_lock, never waits,
// allocates or frees; the Tracks it sees come from MixSnapshots (see mix_snapshots.h), and the
// Mixer (mixer.h) does the rest.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "engine/render_system.h"

namespace axo {

// An atomic that is not lock-free hides a lock inside: the values the mixer reads must not be.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<double>::is_always_lock_free &&
              std::atomic<int64_t>::is_always_lock_free &&
              std::atomic<uint64_t>::is_always_lock_free &&
              std::atomic<const MixView*>::is_always_lock_free &&
              std::atomic<MixRing*>::is_always_lock_free &&
              std::atomic<CrossfaderSide>::is_always_lock_free);

int RenderSystem::MixAudio(MixBuffer* buffer, int sample_count, int channels) {
  const MixView* view = snapshots_.Enter();
  const int tracks = view->count;
  if (buffer != nullptr && buffer->data != nullptr && buffer->size_bytes > 0 && sample_count > 0) {
    // Never write past the buffer the output handed us.
    size_t count =
        std::min<size_t>(sample_count, static_cast<size_t>(buffer->size_bytes) / sizeof(double));
    double* out = static_cast<double*>(buffer->data);
    std::fill(out, out + count, 0.0);
    if (channels == 2 || channels == 4) {
      count -= count % channels;
      mixer_.Mix(*view, out, count / channels, channels,
                 recording_ring_.load(std::memory_order_acquire));
    }
  }
  snapshots_.Exit();
  return tracks;
}

}  // namespace axo
