// A session's time: render passes and the mixing callback in turn, as the player's render thread
// and audio output run them, only without waiting for either. Each pass tops every playing
// Track's queue up to its buffer; the mix that follows takes at most what every queue holds, so
// the output never runs dry where the player's would not, and it ends where the audio ends. With
// a crew, a pass that renders the same either way runs beside the mix before it.
#pragma once

#include <cstdint>

#include "engine/render_system.h"
#include "tools/session_output.h"

namespace axo::tool {

class SessionClock {
 public:
  // Makes `render` the mixing callback's render system while the clock lives. `max_frames` is the
  // most one mix takes: the frames of the player's buffer. With a `crew`, each pass renders the
  // Tracks on its threads.
  SessionClock(RenderSystem& render, SessionOutput& output, int max_frames, RenderCrew* crew);
  SessionClock(const SessionClock&) = delete;
  SessionClock& operator=(const SessionClock&) = delete;
  ~SessionClock();

  // Frames mixed so far.
  int64_t now() const { return now_; }
  // Mixes up to (not including) `frame`, then runs a render pass, so that a command at `frame`
  // meets full queues, as the render thread keeps them in the player. False once writing the
  // output has failed.
  bool MixUntil(int64_t frame);
  // Mixes until no deck moves any more: every Track stopped, or paused (nothing would move it
  // on). False once writing has failed.
  bool MixToEnd();

 private:
  struct Decks {
    bool moving = false;     // a Track plays and is not paused
    bool all_ended = true;   // every moving Track has read its last block
    int64_t mixable = 0;     // what every moving Track that has not ended holds queued
    int64_t ended_tail = 0;  // the most an ended Track still holds
  };
  // After a render pass.
  Decks Survey() const;
  bool Mix(int64_t frames);
  // A mix of `frames`, then a render pass: with a crew the pass runs beside the mix where it
  // renders the same as after it. False once writing has failed.
  bool MixThenPass(int64_t frames);

  // The render pass, on the crew's threads when there is one.
  void RenderPass();

  RenderSystem& render_;
  SessionOutput& output_;
  RenderCrew* const crew_;
  const int max_frames_;
  int64_t now_ = 0;
};

}  // namespace axo::tool
