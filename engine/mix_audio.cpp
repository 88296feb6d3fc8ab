// The mixing callback, on the audio output's thread: it takes no render_lock, never waits,
// allocates or frees; the Tracks it sees come from MixSnapshots (see mix_snapshots.h).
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
              std::atomic<MixRing*>::is_always_lock_free);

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
      for (int i = 0; i < view->count; ++i) MixTrack(*view->tracks[i], out, count, channels);
      if (MixRing* ring = recording_ring_.load(std::memory_order_acquire))
        ring->Write(out, count / channels, channels);
    }
  }
  snapshots_.Exit();
  return tracks;
}

// Frames, not doubles, throughout: with four channels each stereo frame fills channels 1-2, or 3-4
// with headphones, of one output frame.
void RenderSystem::MixTrack(Track& track, double* out, size_t count, int channels) {
  const size_t frames = count / static_cast<size_t>(channels);
  if (!track.Audible()) {
    track.set_mixed_to_end(false);
    return;
  }
  GainRamp& gain = track.mix_gain();
  gain.SetTarget(track.gain(), track.ramp_frames(), track.mixed_to_end());
  double* to = out + (channels == 4 && track.headphones() ? 2 : 0);
  size_t filled = 0;
  while (filled < frames && track.Audible()) {
    BlockQueue::Ticket ticket;
    SampleBlock* block = track.queue().Pop(&ticket);
    if (block == nullptr) break;
    const size_t available = block->unread() / 2;
    const size_t take = std::min(frames - filled, available);
    gain.AddScaled(block->unread_data(), take, to + filled * channels, channels);
    track.Heard(block->SourceAfter(2 * take), ticket.flushes);
    // A stray odd double at the end of a block has no frame to go to.
    block->Advance(take < available ? 2 * take : block->unread());
    filled += take;
    track.queue().Return(block, ticket);
  }
  track.set_mixed_to_end(filled == frames);
}

}  // namespace axo
