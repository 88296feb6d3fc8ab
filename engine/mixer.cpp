#include "engine/mixer.h"

#include <algorithm>
#include <cmath>

namespace axo {
namespace {

void Merge(const LevelSums& part, LevelSums* whole) {
  for (int c = 0; c < 2; ++c) {
    whole->peak[c] = std::max(whole->peak[c], part.peak[c]);
    whole->squares[c] += part.squares[c];
  }
}

// Channels 1-2 in mono to the left, channels 3-4 in mono to the right.
void FoldToSplitPair(const double* four, double* two, size_t frames) {
  for (size_t f = 0; f < frames; ++f) {
    two[2 * f] = 0.5 * (four[4 * f] + four[4 * f + 1]);
    two[2 * f + 1] = 0.5 * (four[4 * f + 2] + four[4 * f + 3]);
  }
}

uint64_t Clipped(const double* data, size_t frames, size_t stride) {
  uint64_t count = 0;
  for (size_t f = 0; f < frames; ++f) {
    count += std::fabs(data[stride * f]) > 1.0;
    count += std::fabs(data[stride * f + 1]) > 1.0;
  }
  return count;
}

}  // namespace

Mixer::Mixer(double sample_rate, MasterControls& controls)
    : sample_rate_(sample_rate),
      ramp_frames_(GainRamp::FramesAt(sample_rate)),
      controls_(controls),
      master_gain_(controls.gain()),
      main_meter_(sample_rate),
      limiter_(sample_rate, controls.settings().limiter_ceiling_db, controls.limiter()),
      split_run_(kSplitRunFrames * 4) {
  for (auto& meter : deck_meters_) meter = std::make_unique<LevelMeter>(sample_rate);
}

void Mixer::Mix(const MixView& view, double* out, size_t frames, int channels, MixRing* recording) {
  if (channels != 2 || !controls_.settings().headphones_split) {
    MixPass(view, out, frames, channels, recording);
    return;
  }
  for (size_t done = 0; done < frames;) {
    const size_t run = std::min(kSplitRunFrames, frames - done);
    std::fill(split_run_.begin(), split_run_.begin() + static_cast<ptrdiff_t>(4 * run), 0.0);
    MixPass(view, split_run_.data(), run, 4, recording);
    FoldToSplitPair(split_run_.data(), out + 2 * done, run);
    done += run;
  }
}

void Mixer::MixPass(const MixView& view, double* out, size_t frames, int channels,
                    MixRing* recording) {
  std::array<bool, kDecks> mixed{};
  for (int i = 0; i < view.count; ++i) {
    Track& track = *view.tracks[i];
    MixTrack(track, out, frames, channels);
    mixed[track.number() - 1] = true;
  }
  for (int n = 1; n <= kDecks; ++n) {
    if (!mixed[n - 1]) deck_meters_[n - 1]->Add(LevelSums{}, frames);
  }
  FinishMain(out, frames, channels);
  if (recording != nullptr) recording->Write(out, frames, channels);
}

double Mixer::CrossfaderTarget(int number, bool on_headphones) const {
  if (on_headphones) return 1.0;
  return CrossfaderGain(controls_.settings().crossfader_curve, controls_.side(number),
                        controls_.crossfader());
}

// Frames, not doubles, throughout: with four channels each stereo frame fills channels 1-2, or 3-4
// with headphones, of one output frame.
void Mixer::MixTrack(Track& track, double* out, size_t frames, int channels) {
  LevelMeter& meter = *deck_meters_[track.number() - 1];
  if (!track.Audible()) {
    track.set_mixed_to_end(false);
    meter.Add(LevelSums{}, frames);
    return;
  }
  // Two channels have no headphone pair: every Track plays on 1-2.
  const bool on_headphones = channels == 4 && track.headphones();
  const double volume = track.gain();
  GainRamp& gain = track.mix_gain();
  gain.SetTarget(volume * CrossfaderTarget(track.number(), on_headphones), track.ramp_frames(),
                 track.mixed_to_end());
  double* to = out + (on_headphones ? 2 : 0);
  LevelSums measured;
  size_t filled = 0;
  while (filled < frames && track.Audible()) {
    BlockQueue::Ticket ticket;
    SampleBlock* block = track.queue().Pop(&ticket, queue_wait_);
    if (block == nullptr) break;
    const size_t available = block->unread() / 2;
    const size_t take = std::min(frames - filled, available);
    gain.AddScaled(block->unread_data(), take, to + filled * channels, channels);
    LevelSums block_sums;
    block_sums.AddStereo(block->unread_data(), take);
    Merge(block_sums.Scaled(volume), &measured);
    track.Heard(block->SourceAfter(2 * take), ticket.flushes);
    // A stray odd double at the end of a block has no frame to go to.
    block->Advance(take < available ? 2 * take : block->unread());
    filled += take;
    track.queue().Return(block, ticket, queue_wait_);
  }
  track.set_mixed_to_end(filled == frames);
  meter.Add(measured, frames);
}

void Mixer::FinishMain(double* out, size_t frames, int channels) {
  const size_t stride = static_cast<size_t>(channels);
  master_gain_.SetTarget(controls_.gain(), ramp_frames_, true);
  master_gain_.Scale(out, frames, stride);
  limiter_.Process(out, frames, stride, controls_.limiter());
  limiter_gain_.store(limiter_.last_lowest_gain(), std::memory_order_relaxed);
  LevelSums sums;
  sums.AddFrames(out, frames, stride);
  main_meter_.Add(sums, frames);
  if (const uint64_t clipped = Clipped(out, frames, stride)) controls_.CountClipped(clipped);
}

void Mixer::TakeReadings(MasterSnapshot* out) {
  out->main = main_meter_.Take();
  for (int n = 0; n < kDecks; ++n) out->decks[n] = deck_meters_[n]->Take();
  const double lowest = limiter_gain_.load(std::memory_order_relaxed);
  out->limiter_reduction_db = lowest < 1.0 ? 20.0 * std::log10(lowest) : 0.0;
  out->limiter_latency_ms = 1000.0 * static_cast<double>(limiter_.latency_frames()) / sample_rate_;
}

}  // namespace axo
