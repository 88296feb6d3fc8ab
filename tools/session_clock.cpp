#include "tools/session_clock.h"

#include <algorithm>

#include "engine/mix_callback.h"

namespace axo::tool {

SessionClock::SessionClock(RenderSystem& render, SessionOutput& output, int max_frames,
                           RenderCrew* crew)
    : render_(render), output_(output), crew_(crew), max_frames_(std::max(max_frames, 1)) {
  render_.SetRecordingRing(output_.recording_ring());
  render_.SetOfflineMix(true);
  SetMixAudioTarget(&render_);
}

SessionClock::~SessionClock() {
  SetMixAudioTarget(nullptr);
  render_.SetRecordingRing(nullptr);
}

void SessionClock::RenderPass() {
  if (crew_ != nullptr) {
    render_.RenderPass(*crew_);
  } else {
    render_.RenderPass();
  }
}

SessionClock::Decks SessionClock::Survey() const {
  Decks decks;
  decks.mixable = max_frames_;
  for (int number = 1; number <= RenderSystem::kTrackCount; ++number) {
    TrackSnapshot track;
    if (!render_.GetTrackSnapshot(number, &track) || !track.playing || track.paused) continue;
    decks.moving = true;
    if (track.ended) {
      decks.ended_tail = std::max(decks.ended_tail, track.queued_frames);
    } else {
      decks.all_ended = false;
      // An empty queue the pass could not fill (a repeat that just began again) waits for the
      // next pass; a Track that never fills plays silence, as it would in the player.
      if (track.queued_frames > 0) decks.mixable = std::min(decks.mixable, track.queued_frames);
    }
  }
  return decks;
}

bool SessionClock::Mix(int64_t frames) {
  const int count = static_cast<int>(frames);
  double* out = output_.Room(count);
  if (out == nullptr) return false;
  const int channels = output_.channels();
  // As the audio output hands its buffer over.
  MixBuffer buffer{out, 0,
                   static_cast<int32_t>(static_cast<size_t>(count) * channels * sizeof(double))};
  MixAudioCallback(&buffer, count * channels, channels);
  output_.Commit(count);
  now_ += frames;
  return true;
}

bool SessionClock::MixThenPass(int64_t frames) {
  bool written = true;
  if (crew_ == nullptr ||
      !render_.RenderPassBeside(*crew_, frames, [&] { written = Mix(frames); })) {
    written = Mix(frames);
    RenderPass();
  }
  return written;
}

bool SessionClock::MixUntil(int64_t frame) {
  RenderPass();
  while (now_ < frame) {
    if (!MixThenPass(std::min(frame - now_, Survey().mixable))) return false;
  }
  return true;
}

bool SessionClock::MixToEnd() {
  RenderPass();
  for (;;) {
    const Decks decks = Survey();
    if (!decks.moving) return true;
    // Once every moving Track has ended: their last frames, then the pass that stops them.
    const int64_t frames = decks.all_ended ? decks.ended_tail : decks.mixable;
    if (frames == 0) {
      RenderPass();
    } else if (!MixThenPass(std::min<int64_t>(frames, max_frames_))) {
      return false;
    }
  }
}

}  // namespace axo::tool
