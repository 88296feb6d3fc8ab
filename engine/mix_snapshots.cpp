#include "engine/mix_snapshots.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace axo {

MixSnapshots::MixSnapshots() : owned_view_(std::make_unique<MixView>()) {
  current_.store(owned_view_.get(), std::memory_order_seq_cst);
}

MixSnapshots::~MixSnapshots() = default;

void MixSnapshots::Publish(const TrackMap& map, std::unique_ptr<Track> removed) {
  auto view = std::make_unique<MixView>();
  for (const auto& [number, track] : map.entries()) {
    if (view->count == MixView::kMaxTracks) break;
    view->tracks[view->count++] = track.get();
  }
  current_.store(view.get(), std::memory_order_seq_cst);
  const uint64_t epoch = mix_epoch_.load(std::memory_order_seq_cst);
  retired_.push_back(Retired{std::move(owned_view_), std::move(removed), epoch});
  owned_view_ = std::move(view);
  Reclaim();
}

void MixSnapshots::Reclaim() {
  if (retired_.empty()) return;
  const uint64_t now = mix_epoch_.load(std::memory_order_acquire);
  // Even stamp: no mix was running when the newer view went up. Odd: wait for that mix to end.
  std::erase_if(retired_, [now](const Retired& retired) {
    return retired.epoch % 2 == 0 || retired.epoch != now;
  });
}

const MixView* MixSnapshots::Enter() {
  mix_epoch_.fetch_add(1, std::memory_order_seq_cst);
  return current_.load(std::memory_order_seq_cst);
}

void MixSnapshots::Exit() { mix_epoch_.fetch_add(1, std::memory_order_release); }

void MixSnapshots::AwaitRunningMix() const {
  // A mix call takes microseconds; one held up longer (its thread pre-empted) is not waited for.
  constexpr auto kLongestWait = std::chrono::milliseconds(50);
  const uint64_t entered = mix_epoch_.load(std::memory_order_seq_cst);
  if (entered % 2 == 0) return;
  const auto until = std::chrono::steady_clock::now() + kLongestWait;
  // Sleeps rather than yields: a waiter of a higher scheduling class than the output's thread
  // (the MIDI thread's real-time one) would otherwise keep that mix off its CPU.
  while (mix_epoch_.load(std::memory_order_seq_cst) == entered &&
         std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

}  // namespace axo
