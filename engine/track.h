// The playback object of one track number while a file is loaded there: transport state, the
// stepped parameters, the queue of rendered blocks and its own pitch shifter.
//
// Threads: the transport operations run with render_lock held (commands and the render thread);
// the render operations on the render thread only. The flags and numbers the mixing thread and
// the lock-free steps share are atomics, read and written without a lock.
//
// Positions: every queued block knows where its audio lies in the slot, and the mixer notes where
// it stopped in the last block it took. That audible position, not the slot's read position, is
// what the panel shows and what the cue point is taken from.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/antidote_slot.h"
#include "engine/block_queue.h"
#include "engine/engine_settings.h"
#include "engine/gain_ramp.h"
#include "engine/heard_position.h"
#include "engine/loop_math.h"
#include "engine/mix_fence.h"
#include "engine/tap_tempo.h"
#include "engine/tempo_key.h"
#include "engine/track_command.h"
#include "engine/track_snapshot.h"
#include "plugin_host/plugin_api.h"

namespace axo {

class Track {
 public:
  static constexpr double kMinRatio = kMinTrackRatio;
  static constexpr double kMaxRatio = kMaxTrackRatio;
  static constexpr double kMinVolumeDb = kMinTrackVolumeDb;
  static constexpr double kMaxVolumeDb = kMaxTrackVolumeDb;
  static constexpr int kRenderBlockDoubles = 4096;  // 2048 stereo frames read per block
  static constexpr int kHotCueCount = 8;
  using HotCues = std::array<HotCue, kHotCueCount>;

  // Reads the tags of `path` and creates the pitch shifter through `services`; `slot` may be null.
  Track(int number, AntidoteSlot* slot, std::string path, const EngineSettings& settings,
        const EngineServices& services);
  Track(const Track&) = delete;
  Track& operator=(const Track&) = delete;
  ~Track();

  // Transport, with render_lock held.
  void Play();
  void PlayReverse();
  void Stop();
  void Cue(bool held);
  void FastRewind(bool held);
  void FastForward(bool held);
  // Pausing waits out a mix running meanwhile (`fence`), so that the cue point it sets is the
  // frame after the last one mixed; the queue, which starts with that frame, stays for the resume.
  void TogglePause(const MixFence& fence);
  // A Track that is not running (stopped or paused) drops its queue and is heard from `seconds`
  // next; a running one plays out its queue first.
  void SeekTo(double seconds);
  // SeekTo where the deck is now plus `seconds`: a jog wheel moves from where the deck is, not
  // from a position read a moment before.
  void SeekBy(double seconds);
  void ToggleReverse() { reverse_.store(!reverse(), std::memory_order_relaxed); }
  void ToggleHeadphones() { headphones_.store(!headphones(), std::memory_order_relaxed); }

  // Hot cues and loops, with render_lock held (track_loops.cpp). Hot cues are numbered 1..8:
  // an unset one is set at the audible frame (snapped to the grid when quantize is on; while
  // looping it saves the loop), a set one jumps there; playing goes on from it at once.
  void PressHotCue(int number);
  void ClearHotCue(int number);
  // The cues saved for the file, as the store gives them: those that do not fit the file are left
  // unset. `note` says what became of others ("" when nothing did); the panel shows it.
  void SetHotCues(const HotCues& cues, std::string note);
  const std::string& cue_note() const { return cue_note_; }
  // A hot cue, loop, quantize or grid command; false (doing nothing) for any other.
  bool RunCueCommand(const TrackCommand& command);
  // The hot cues, the loop, quantize and the grid into `out`; while looping, the position too.
  void DescribeCues(TrackSnapshot* out) const;
  void LoopIn();
  // Loops from the loop-in frame to the audible one.
  void LoopOut();
  // Leaves the loop, or loops again when the audible frame is before the loop's end.
  void ToggleLoop();
  void BeatLoop(double beats);
  void HalveLoop();
  void DoubleLoop();
  void ToggleQuantize() { quantize_ = !quantize_; }
  void SetGrid(const BeatGrid& grid) {
    grid_ = grid;
    grid_tapped_ = false;
  }
  // The saved cues of the file, as the store gives them; those past the end are dropped.
  void SetHotCues(const HotCues& cues);
  const HotCues& hot_cues() const { return hot_cues_; }
  const LoopSpan& loop() const { return loop_; }
  bool looping() const { return looping_; }
  bool quantize() const { return quantize_; }
  const BeatGrid& grid() const { return grid_; }
  int64_t loop_in() const { return loop_in_; }
  // The frame the mixer takes next, within 0..length; across a seam still queued, where it lies
  // in the loop. With render_lock held.
  int64_t AudibleFrame() const;
  int64_t length_frames() const;

  // Beat-matching, with render_lock held (track_sync.cpp).
  static constexpr double kNudgeBend = 0.04;      // of the speed, while a nudge lasts
  static constexpr double kNudgeSeconds = 0.010;  // of the track, for one nudge on or back
  enum class SyncNote { kNone, kNoLeader, kNoGrid };
  // Bends the speed by kNudgeBend while a key is held; the tempo stays as it is.
  void HoldNudge(bool faster, bool held);
  // Moves the deck on (`direction` 1) or back (-1) by kNudgeSeconds of the track, bending its
  // speed until it has.
  void NudgeOnce(int direction);
  // A tap at the audible position: with enough of them, a track without a grid gets one.
  void Tap();
  // The grid's BPM times `factor` (an octave error fixed); the first beat stays. A grid edited
  // (by taps or so) is the one the panel shows too.
  void ScaleBpm(double factor);
  // The tempo a sync gives; unlike SetTempo the deck stays synced.
  void FollowTempo(double ratio);
  void MarkSynced(bool beats, double leader_bpm);
  void Unsync();
  void SetSyncNote(SyncNote note) { sync_note_ = note; }
  // The sync state into `out`.
  void DescribeSync(TrackSnapshot* out) const;
  bool synced() const { return synced_; }
  bool beat_synced() const { return synced_ && beat_synced_; }
  double followed_bpm() const { return followed_bpm_; }
  SyncNote sync_note() const { return sync_note_; }
  uint64_t started() const { return started_; }
  void set_started(uint64_t order) { started_ = order; }
  // Playing and not paused: its position moves.
  bool moving() const { return playing() && !paused(); }
  // The input frames it reads per output frame now: the tempo bent by the nudges.
  double Speed() const;
  // The frame of the file the next read starts at.
  int64_t NextReadFrame() const;
  // The frame of the file heard once the queue has played, given `shifter_offset` (ShifterDelay
  // for the OffsetSpeeds): the shifter's output moves through the file at each block's speed
  // from where its stream began after its last clear.
  double FrameAfterQueue(double shifter_offset) const;
  // The speeds the shifter's offset goes by once the next block is read: the one before the
  // last change and the one since (both the same when none has come since the clear).
  std::pair<double, double> OffsetSpeeds() const;
  // Moves the next read by `frames` without a flush: what is queued plays out first.
  void ShiftRead(int64_t frames);

  // Single-value steps; safe without render_lock as long as the Track is alive.
  void StepVolume(int direction);
  void SetVolume(double db);
  void StepPitch(double delta);
  void StepTempo(double delta);
  void SetPitch(double ratio);
  void SetTempo(double ratio);
  void ToggleRepeat() { repeat_.store(!repeat(), std::memory_order_relaxed); }
  void ResetPitchTempo();

  // The audible position in seconds, within 0..length: the slot position after the last frame
  // mixed since the last flush, or where that flush moved the slot when nothing was mixed since.
  double PlayPosition() const;
  // Where the audio the mixer takes next comes from, in seconds: the slot's position less what is
  // queued and what the shifter still owes (at the tempo now), within 0..length. With
  // render_lock held: the render thread changes what the shifter owes under it.
  double NextMixPosition() const;
  // Stereo frames rendered and not yet mixed.
  int64_t queued_frames() const { return queue_.queued_bytes() / (2 * sizeof(double)); }

  // Mixing thread.
  bool Audible() const {
    return playing_.load(std::memory_order_seq_cst) && !paused_.load(std::memory_order_seq_cst);
  }
  // The gain ramp of the mix, and whether the last mix call was filled with this Track's audio to
  // its end (a ramp then carries on from the gain it reached; after silence it starts at its
  // target).
  GainRamp& mix_gain() { return mix_gain_; }
  size_t ramp_frames() const { return ramp_frames_; }
  bool mixed_to_end() const { return mixed_to_end_; }
  void set_mixed_to_end(bool value) { mixed_to_end_ = value; }
  // After the last frame taken from a block that was queued since flush number `flushes`.
  void Heard(double slot_frames, uint64_t flushes) { heard_.Store(slot_frames, flushes); }

  // Render thread.
  bool NeedsRender() const;
  bool RenderForward();
  bool RenderReverse();
  bool EndedAndDrained() const { return ended() && queue_.queued_bytes() == 0; }

  BlockQueue& queue() { return queue_; }
  const BlockQueue& queue() const { return queue_; }

  int number() const { return number_; }
  const std::string& path() const { return path_; }
  const std::string& title() const { return title_; }
  const std::string& artist() const { return artist_; }
  // What the load found amiss with the file ("the audio ends after ..."), "" when nothing; set
  // before the Track is put in the map.
  const std::string& load_note() const { return load_note_; }
  void set_load_note(std::string note) { load_note_ = std::move(note); }
  AntidoteSlot* slot() const { return slot_; }
  bool has_pitch_shifter() const { return shifter_ != nullptr; }

  bool playing() const { return playing_.load(std::memory_order_relaxed); }
  bool paused() const { return paused_.load(std::memory_order_relaxed); }
  bool ended() const { return ended_.load(std::memory_order_relaxed); }
  bool reverse() const { return reverse_.load(std::memory_order_relaxed); }
  bool repeat() const { return repeat_.load(std::memory_order_relaxed); }
  bool headphones() const { return headphones_.load(std::memory_order_relaxed); }
  double volume_db() const { return volume_db_.load(std::memory_order_relaxed); }
  // 10^(volume_db / 20), kept with the volume so the mixing thread need not compute it.
  double gain() const { return gain_.load(std::memory_order_relaxed); }
  double pitch() const { return pitch_.load(std::memory_order_relaxed); }
  double tempo() const { return tempo_.load(std::memory_order_relaxed); }
  bool fast_rewind_held() const { return fast_rewind_held_; }
  bool fast_forward_held() const { return fast_forward_held_; }
  bool cue_held() const { return cue_held_; }
  double cue_position() const { return sample_rate_ > 0.0 ? cue_frames_ / sample_rate_ : 0.0; }
  // With render_lock held.
  const TempoKey& tempo_key() const { return tempo_key_; }
  // Its grid becomes the one the loops and quantize work from.
  void set_tempo_key(const TempoKey& tempo_key) {
    tempo_key_ = tempo_key;
    grid_ = tempo_key.grid.value_or(BeatGrid{});
  }

 private:
  void Flush();
  // Moves the slot to `frame` (clamped to the audio) and flushes: the next audio heard starts
  // there. Returns the frame reached.
  double FlushTo(double frame);
  // The audible position in frames (see PlayPosition).
  double AudibleFrames() const;
  // The same, or while looping AudibleFrame, which knows the loop's seams; with render_lock held.
  double HeardFrame() const;
  int64_t ReadFrame() const { return static_cast<int64_t>(slot_->position_frames()); }
  // Queues the `received` frames the shifter just gave, each `step` slot frames on from the one
  // before (the tempo, negative backwards): they end where the slot is now, less what the shifter
  // still owes.
  void QueueShifted(int received, double step);
  // Plays from the start (or, backwards, from the end) with an empty queue.
  void Restart(bool backwards);
  // `other_held`: the opposite scan's key, which may be held at the same time.
  void FastScan(bool held, bool& held_flag, bool other_held, bool scan_reverse);
  // Reads the next `count` samples of the slot (forwards or `backwards`) through the shifter and
  // queues the result.
  void ShiftAndQueue(int count, bool backwards);
  // `count` samples, fewer when a nudge ends within them.
  int NudgeCapped(int count) const;
  void EditGrid(const BeatGrid& grid);
  // Before a block is read at `speed`: where the stream begins, or whether its speed changes.
  void NoteStreamSpeed(double speed);
  // After `frames` input frames read at `speed`: what the nudge still has to gain.
  void AdvanceNudge(int frames, double speed);
  // The slot's next `count` samples into `out`, forwards or `backwards`; an active loop sends
  // the read to its other end at its seam, within the block.
  void ReadBlock(double* out, int count, bool backwards);
  // How many samples the next block can have: a loop ahead gives a whole block.
  int Readable(bool backwards);
  // Input frames rendered beyond the audible frame (queued, and owed by the shifter).
  int64_t RenderedAheadFrames() const;
  // The loop becomes `loop`, active or not; audio rendered across where it now ends is dropped
  // and playing goes on from the audible frame, inside the loop.
  void ChangeLoop(const LoopSpan& loop, bool active);
  // Flushes and reads on from `frame`; a stopped deck stands there, paused.
  void JumpTo(int64_t frame);
  void FlushAndSeek(int64_t frame);
  double SecondsOf(int64_t frame) const;
  // The shifter set to the Track's parameters, with room for `frames` input frames (null when it
  // gives none); EndInput follows.
  double* BeginShifterInput(int frames);
  // The data has ended (no repeat): one step of getting out what the shifter still holds of it,
  // by feeding silence and taking exactly the frames it owes. True while it goes on; false once
  // the Track has ended.
  bool DrainStep();

  const int number_;
  AntidoteSlot* const slot_;
  const std::string path_;
  const double sample_rate_;
  const int buffer_ms_;
  const double volume_step_db_;
  std::string title_;
  std::string artist_;
  std::string load_note_;
  std::unique_ptr<PitchShifter> shifter_;

  BlockQueue queue_;
  std::vector<double> work_;
  // Render thread: output frames the shifter owes for the input it was given since its last
  // Clear (input frames / tempo, less the frames received), and the silent blocks fed since the
  // data ended.
  double shifter_owed_frames_ = 0.0;
  int drain_blocks_ = 0;

  std::atomic<bool> playing_{false};
  std::atomic<bool> paused_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> reverse_{false};
  std::atomic<bool> repeat_{false};
  std::atomic<bool> headphones_{false};
  std::atomic<double> volume_db_{0.0};
  std::atomic<double> gain_{1.0};
  std::atomic<double> pitch_{1.0};
  std::atomic<double> tempo_{1.0};

  // Touched with render_lock held only.
  bool fast_rewind_held_ = false;
  bool fast_forward_held_ = false;
  bool cue_held_ = false;
  bool saved_paused_ = false;
  bool saved_reverse_ = false;
  double saved_pitch_ = 1.0;
  double saved_tempo_ = 1.0;
  double cue_frames_ = 0.0;  // the cue point, in slot frames

  // Where the last flush moved the slot, in frames (written with render_lock held), and where the
  // mixer's last frame lies (the mixing thread's); the audible position is the second when it
  // belongs to the audio queued since that flush.
  std::atomic<double> flushed_at_{0.0};
  HeardPosition heard_;
  // Mixing thread only.
  const size_t ramp_frames_;  // GainRamp::kSeconds at the sample rate
  GainRamp mix_gain_;
  bool mixed_to_end_ = false;
  TempoKey tempo_key_;

  HotCues hot_cues_{};
  std::string cue_note_;
  BeatGrid grid_;
  bool quantize_ = false;
  LoopSpan loop_;
  bool looping_ = false;
  int64_t loop_in_ = -1;  // none
  // Render thread (and commands, under render_lock): input frames read since the read last went
  // through a seam of the loop; kNoSeam when it has not since the last flush.
  static constexpr int64_t kNoSeam = INT64_MAX / 4;
  int64_t since_seam_ = kNoSeam;
  // Beat-matching, under render_lock.
  bool nudge_faster_ = false;
  bool nudge_slower_ = false;
  double nudge_left_frames_ = 0.0;  // input frames one nudge still gains (negative: loses)
  bool synced_ = false;
  bool beat_synced_ = false;
  double followed_bpm_ = 0.0;  // the leader's effective BPM when the deck last matched it
  SyncNote sync_note_ = SyncNote::kNone;
  uint64_t started_ = 0;
  // Render thread, and commands under render_lock: where the shifter's stream began after its
  // last clear (none yet while fresh), the speed before its last change and since, and the
  // frames of the file its output received since then stands for (each block's output times
  // its speed; negative backwards).
  bool stream_fresh_ = true;
  int64_t stream_origin_ = 0;
  double stream_from_speed_ = 1.0;
  double stream_speed_ = 1.0;
  double stream_advance_ = 0.0;
  TapTempo taps_;
  bool grid_tapped_ = false;  // the grid comes from the taps, which may still refine it
  uint64_t grid_edits_ = 0;
};

}  // namespace axo
