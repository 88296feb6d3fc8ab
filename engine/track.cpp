#include "engine/track.h"

#include <algorithm>
#include <cmath>

namespace axo {
namespace {

// Silent blocks fed at most once the data has ended: a shifter that has not handed back what it
// owes by then never will.
constexpr int kMaxDrainBlocks = 16;

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Steps and settings arrive unchecked; NaN would survive std::clamp.
double ClampedOr(double value, double low, double high, double fallback) {
  return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

}  // namespace

Track::Track(int number, AntidoteSlot* slot, std::string path, const EngineSettings& settings,
             const EngineServices& services)
    : number_(number),
      slot_(slot),
      path_(std::move(path)),
      sample_rate_(settings.sample_rate),
      buffer_ms_(settings.buffer_ms > 0 ? settings.buffer_ms : 200),
      volume_step_db_(settings.volume_step_db),
      ramp_frames_(GainRamp::FramesAt(settings.sample_rate)) {
  repeat_.store(settings.track_repeat, std::memory_order_relaxed);
  if (services.create_tag_reader) {
    if (TagReader* tags = services.create_tag_reader(path_.c_str())) {
      artist_ = Text(tags->GetArtist());
      title_ = Text(tags->GetTitle());
      delete tags;
    }
  }
  if (services.create_pitch_shifter) shifter_.reset(services.create_pitch_shifter());
}

Track::~Track() = default;

void Track::Flush() {
  queue_.Clear();
  if (shifter_) shifter_->Clear();
  shifter_owed_frames_ = 0.0;
  drain_blocks_ = 0;
  since_seam_ = kNoSeam;
  nudge_left_frames_ = 0.0;
  stream_fresh_ = true;
}

double Track::FlushTo(double frame) {
  // Far past any frame a file holds: the seek stops at the end of the audio.
  constexpr double kBeyondAnyFrame = 0x1p62;
  const double reached = static_cast<double>(
      slot_->SeekFrame(static_cast<uint64_t>(std::clamp(frame, 0.0, kBeyondAnyFrame))));
  // Before the flush: whoever sees the flush sees where it went.
  flushed_at_.store(reached, std::memory_order_release);
  Flush();
  return reached;
}

double Track::HeardFrame() const {
  // Across a seam the queued blocks' positions run on past the loop's end.
  return looping_ ? static_cast<double>(AudibleFrame()) : AudibleFrames();
}

double Track::AudibleFrames() const {
  return heard_.Load(queue_.flushes()).value_or(flushed_at_.load(std::memory_order_acquire));
}

void Track::Play() {
  if (slot_ == nullptr) return;
  if (paused()) {
    paused_.store(false, std::memory_order_relaxed);
    return;
  }
  Restart(false);
}

void Track::Restart(bool backwards) {
  playing_.store(false, std::memory_order_relaxed);
  reverse_.store(backwards, std::memory_order_relaxed);
  looping_ = false;
  FlushTo(backwards ? std::floor(slot_->length_seconds() * sample_rate_) : 0.0);
  cue_frames_ = 0.0;
  playing_.store(true, std::memory_order_relaxed);
}

void Track::PlayReverse() {
  if (slot_ == nullptr) return;
  if (paused()) {
    // What was queued meanwhile runs forwards: the backward play starts afresh where it paused.
    reverse_.store(true, std::memory_order_relaxed);
    FlushTo(HeardFrame());
    paused_.store(false, std::memory_order_relaxed);
    return;
  }
  Restart(true);
}

void Track::Stop() {
  if (slot_ == nullptr) return;
  playing_.store(false, std::memory_order_relaxed);
  paused_.store(false, std::memory_order_relaxed);
  ended_.store(false, std::memory_order_relaxed);
  looping_ = false;
  FlushTo(0.0);
  cue_frames_ = 0.0;
  reverse_.store(false, std::memory_order_relaxed);
}

void Track::Cue(bool held) {
  if (slot_ == nullptr || held == cue_held_) return;
  cue_held_ = held;
  if (held && paused()) {
    paused_.store(false, std::memory_order_relaxed);
  } else if (held) {
    playing_.store(false, std::memory_order_relaxed);
    FlushTo(cue_frames_);
    playing_.store(true, std::memory_order_relaxed);
  } else {
    paused_.store(true, std::memory_order_relaxed);
    ended_.store(false, std::memory_order_relaxed);
    FlushTo(cue_frames_);
  }
}

void Track::FastRewind(bool held) { FastScan(held, fast_rewind_held_, fast_forward_held_, true); }

void Track::FastForward(bool held) { FastScan(held, fast_forward_held_, fast_rewind_held_, false); }

// No flush either way: what is queued plays out before the change is heard. With both keys held,
// the settings saved by the first press are the ones the last release brings back; saving again
// would save the scan's own ratio of 4 and leave the Track at it.
void Track::FastScan(bool held, bool& held_flag, bool other_held, bool scan_reverse) {
  if (slot_ == nullptr || held == held_flag) return;
  held_flag = held;
  if (held) {
    if (!other_held) {
      if (!playing()) paused_.store(true, std::memory_order_relaxed);
      saved_paused_ = paused();
      saved_pitch_ = pitch();
      saved_tempo_ = tempo();
      saved_reverse_ = reverse();
    }
    reverse_.store(scan_reverse, std::memory_order_relaxed);
    playing_.store(true, std::memory_order_relaxed);
    paused_.store(false, std::memory_order_relaxed);
    pitch_.store(kMaxRatio, std::memory_order_relaxed);
    tempo_.store(kMaxRatio, std::memory_order_relaxed);
    return;
  }
  if (other_held) {
    // The key still held goes on scanning its own way.
    reverse_.store(!scan_reverse, std::memory_order_relaxed);
    return;
  }
  if (reverse() != saved_reverse_) ToggleReverse();
  pitch_.store(saved_pitch_, std::memory_order_relaxed);
  tempo_.store(saved_tempo_, std::memory_order_relaxed);
  cue_frames_ = HeardFrame();
  paused_.store(saved_paused_, std::memory_order_relaxed);
}

void Track::TogglePause(const MixFence& fence) {
  if (slot_ == nullptr) return;
  playing_.store(true, std::memory_order_relaxed);
  if (paused()) {
    paused_.store(false, std::memory_order_relaxed);
    cue_frames_ = HeardFrame();
    return;
  }
  // Once the mix that may be running has seen the pause, the mixer's last frame is final. What is
  // queued starts with the frame after it: kept, it resumes the play exactly, through whatever
  // the shifter made of it.
  paused_.store(true, std::memory_order_seq_cst);
  fence.AwaitRunningMix();
  cue_frames_ = HeardFrame();
}

void Track::SeekTo(double seconds) {
  if (slot_ == nullptr) return;
  const double frame = seconds > 0.0 ? std::floor(seconds * sample_rate_) : 0.0;
  if (!Audible()) {
    cue_frames_ = FlushTo(frame);
    return;
  }
  slot_->SeekSeconds(seconds);
  cue_frames_ = static_cast<double>(slot_->position_frames());
}

void Track::SeekBy(double seconds) {
  if (slot_ == nullptr) return;
  // A Track that is heard goes on from what it has read (its queue plays out first, as SeekTo
  // does); one that is not, from the frame heard last.
  const double from = Audible() ? slot_->PositionSeconds() : PlayPosition();
  SeekTo(std::max(0.0, from + seconds));
}

void Track::StepVolume(int direction) {
  SetVolume(volume_db() + (direction < 0 ? -volume_step_db_ : volume_step_db_));
}

void Track::SetVolume(double db) {
  const double clamped = ClampedOr(db, kMinVolumeDb, kMaxVolumeDb, volume_db());
  volume_db_.store(clamped, std::memory_order_relaxed);
  // -150 dB scales by 10^-7.5; it does not silence.
  gain_.store(std::pow(10.0, clamped / 20.0), std::memory_order_relaxed);
}

void Track::StepPitch(double delta) {
  pitch_.store(ClampedOr(pitch() + delta, kMinRatio, kMaxRatio, pitch()),
               std::memory_order_relaxed);
}

void Track::StepTempo(double delta) {
  Unsync();
  tempo_.store(ClampedOr(tempo() + delta, kMinRatio, kMaxRatio, tempo()),
               std::memory_order_relaxed);
}

void Track::SetPitch(double ratio) {
  pitch_.store(ClampedOr(ratio, kMinRatio, kMaxRatio, pitch()), std::memory_order_relaxed);
}

void Track::SetTempo(double ratio) {
  Unsync();
  tempo_.store(ClampedOr(ratio, kMinRatio, kMaxRatio, tempo()), std::memory_order_relaxed);
}

void Track::ResetPitchTempo() {
  Unsync();
  pitch_.store(1.0, std::memory_order_relaxed);
  tempo_.store(1.0, std::memory_order_relaxed);
}

double Track::PlayPosition() const {
  if (slot_ == nullptr || !(sample_rate_ > 0.0)) return 0.0;
  const double length = slot_->length_seconds();
  if (length < 0.0) return 0.0;
  return std::clamp(AudibleFrames() / sample_rate_, 0.0, length);
}

double Track::NextMixPosition() const {
  if (slot_ == nullptr) return 0.0;
  const double length = slot_->length_seconds();
  if (length < 0.0) return 0.0;
  const double frames = static_cast<double>(queued_frames()) + shifter_owed_frames_;
  const double queued = sample_rate_ > 0.0 ? frames * tempo() / sample_rate_ : 0.0;
  double position = slot_->PositionSeconds() + (reverse() ? queued : -queued);
  // The read has gone through the seam since what the mixer takes next was rendered.
  if (looping_ && frames * tempo() > static_cast<double>(since_seam_)) {
    const double start = SecondsOf(loop_.start), span = SecondsOf(loop_.length());
    position = start + std::fmod(std::fmod(position - start, span) + span, span);
  }
  return std::clamp(position, 0.0, length);
}

bool Track::NeedsRender() const {
  if (ended() || !playing() || !(sample_rate_ > 0.0)) return false;
  const double queued_ms =
      static_cast<double>(queue_.bytes_after_take()) / (sample_rate_ * 2 * 8) * 1000.0;
  return static_cast<int64_t>(queued_ms) < buffer_ms_;
}

bool Track::RenderForward() {
  if (slot_ == nullptr || ended()) return false;
  const int n = NudgeCapped(Readable(false));
  if (n < 1) {
    // With repeat the shifter keeps its contents, so the end joins the start.
    if (!repeat()) return DrainStep();
    slot_->SeekSeconds(0.0);
    return false;
  }
  ShiftAndQueue(n, false);
  return true;
}

bool Track::RenderReverse() {
  if (slot_ == nullptr || ended()) return false;
  // A loop from 0 sends the read to its end instead.
  const bool seam_ahead = looping_ && FramesToSeam(loop_, ReadFrame(), true) >= 0;
  if (slot_->read_pos() == 0 && !seam_ahead) {
    if (!repeat()) return DrainStep();
    slot_->SeekSeconds(slot_->length_seconds());
  }
  const int n = NudgeCapped(Readable(true));
  if (n < 1) {
    // The empty read still brings read_pos to the start, where the next pass ends the play.
    work_.resize(kRenderBlockDoubles);
    slot_->ReadReverse(work_.data(), kRenderBlockDoubles);
    return false;
  }
  ShiftAndQueue(n, true);
  return true;
}

double* Track::BeginShifterInput(int frames) {
  shifter_->SetSampleRate(sample_rate_);
  shifter_->SetChannels(2);
  shifter_->SetPitch(pitch());
  shifter_->SetTempo(Speed());
  return shifter_->BeginInput(frames);
}

int Track::Readable(bool backwards) {
  if (looping_ && FramesToSeam(loop_, ReadFrame(), backwards) >= 0) return kRenderBlockDoubles;
  return backwards ? slot_->ReverseReadable(kRenderBlockDoubles)
                   : slot_->ForwardReadable(kRenderBlockDoubles);
}

// The seam is crossed here, between two reads into the same block, so the shifter is fed one
// unbroken stream: the loop's end runs straight on into its start.
void Track::ReadBlock(double* out, int count, bool backwards) {
  int done = 0;
  while (done < count) {
    const int64_t to_seam = looping_ ? FramesToSeam(loop_, ReadFrame(), backwards) : -1;
    if (to_seam == 0) {
      // At the seam (a forward read left the start, and the deck turned there): over it first.
      slot_->SeekFrame(static_cast<uint64_t>(backwards ? loop_.end : loop_.start));
      since_seam_ = 0;
      continue;
    }
    int chunk = count - done;
    if (to_seam >= 0) chunk = static_cast<int>(std::min<int64_t>(chunk, 2 * to_seam));
    const int got =
        backwards ? slot_->ReadReverse(out + done, chunk) : slot_->ReadForward(out + done, chunk);
    done += got;
    since_seam_ += got / 2;
    if (to_seam >= 0 && got == 2 * to_seam) {
      slot_->SeekFrame(static_cast<uint64_t>(backwards ? loop_.end : loop_.start));
      since_seam_ = 0;
    } else if (got < chunk) {
      std::fill(out + done, out + count, 0.0);  // the data ended under the read
      return;
    }
  }
}

void Track::ShiftAndQueue(int count, bool backwards) {
  const int frames = count / 2;
  drain_blocks_ = 0;  // data again (a seek or a turn during the drain): the end is not here yet
  if (!shifter_) {
    // Without a shifter the block passes unchanged (pitch and tempo have no effect).
    const double start = static_cast<double>(slot_->position_frames());
    work_.resize(2 * static_cast<size_t>(frames));
    ReadBlock(work_.data(), 2 * frames, backwards);
    queue_.Push(work_.data(), static_cast<size_t>(frames) * 2, {start, backwards ? -1.0 : 1.0});
    return;
  }
  const double tempo_now = Speed();
  NoteStreamSpeed(tempo_now);
  if (double* input = BeginShifterInput(frames)) {
    // Read straight into the shifter's room: no copy of the block on the way.
    ReadBlock(input, 2 * frames, backwards);
    shifter_->EndInput(frames);
    shifter_owed_frames_ += frames / tempo_now;
  } else {
    // The slot moves on all the same.
    work_.resize(2 * static_cast<size_t>(frames));
    ReadBlock(work_.data(), 2 * frames, backwards);
  }
  AdvanceNudge(frames, tempo_now);
  const int expected = static_cast<int>(frames * (1.0 / tempo_now));
  if (expected <= 0) return;
  // A deck with a beat grid takes all the shifter holds, beyond what this block comes to: so each
  // block's output was made at the block's speed, and the frames of the file it stands for (which
  // beat-matching goes by) are known.
  const int room = HasBeats(grid_) ? expected + kRenderBlockDoubles : expected;
  work_.resize(2 * static_cast<size_t>(room));
  const int received = std::clamp(shifter_->ReceiveSamples(room, work_.data()), 0, room);
  shifter_owed_frames_ -= received;
  stream_advance_ += (backwards ? -received : received) * tempo_now;
  // Nothing back yet (the shifter is filling its latency): queue nothing rather than stale input.
  QueueShifted(received, backwards ? -tempo_now : tempo_now);
}

void Track::QueueShifted(int received, double step) {
  if (received <= 0) return;
  const double end = static_cast<double>(slot_->position_frames()) - step * shifter_owed_frames_;
  queue_.Push(work_.data(), 2 * static_cast<size_t>(received), {end - step * received, step});
}

bool Track::DrainStep() {
  // At most what one block of input can come to at the slowest tempo.
  constexpr int kMaxTake = static_cast<int>(kRenderBlockDoubles / 2 / kMinRatio);
  const int owed = static_cast<int>(std::min<double>(std::round(shifter_owed_frames_), kMaxTake));
  if (!shifter_ || owed <= 0 || drain_blocks_ >= kMaxDrainBlocks) {
    ended_.store(true, std::memory_order_relaxed);
    return false;
  }
  ++drain_blocks_;
  constexpr int kSilentFrames = kRenderBlockDoubles / 2;
  if (double* input = BeginShifterInput(kSilentFrames)) {
    std::fill_n(input, 2 * kSilentFrames, 0.0);
    shifter_->EndInput(kSilentFrames);
  }
  work_.resize(2 * static_cast<size_t>(owed));
  const int received = std::clamp(shifter_->ReceiveSamples(owed, work_.data()), 0, owed);
  shifter_owed_frames_ -= received;
  QueueShifted(received, reverse() ? -tempo() : tempo());
  return true;
}

}  // namespace axo
