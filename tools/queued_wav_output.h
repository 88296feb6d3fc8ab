// A WavOutput written from a bounded ring of blocks on a thread of its own, so that converting and
// writing the WAV runs beside what produces the audio. Without a helper core, each block is
// written in turn, as it is committed. The file holds the same frames either way.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "engine/block_ring.h"
#include "engine/core_budget.h"
#include "tools/wav_output.h"

namespace axo::tool {

class QueuedWavOutput {
 public:
  // 4 blocks: with the default 200 ms mixes, about 3 s of audio in flight at most.
  static constexpr int kBlocks = 4;

  // `wav` is open, for as many channels as the blocks hold; `max_frames` is the most one Room
  // asks for. `helper` is the core the writing
  // thread runs on; without one, Commit writes.
  QueuedWavOutput(WavOutput& wav, int max_frames, CoreLease helper);
  QueuedWavOutput(const QueuedWavOutput&) = delete;
  QueuedWavOutput& operator=(const QueuedWavOutput&) = delete;
  // Writes what is queued and waits for the thread.
  ~QueuedWavOutput();

  // Room for `frames` interleaved frames (at most max_frames), null once a write has
  // failed. Valid until Commit.
  double* Room(int frames);
  // The `frames` frames of the last Room are filled.
  void Commit(int frames);
  // Writes everything committed and waits for it; false when a write failed (the reason comes
  // from WavOutput::Finish).
  bool Drain();

 private:
  void WriteQueued();

  WavOutput& wav_;
  const size_t channels_;
  const size_t block_doubles_;
  BlockRing ring_;
  CoreLease helper_;
  const bool threaded_;
  RingBlock* filling_ = nullptr;  // the producer's block, not yet committed
  std::vector<double> own_;       // the one block written in turn, without a helper
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

}  // namespace axo::tool
