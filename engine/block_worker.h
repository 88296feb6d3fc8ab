// A thread that takes copies of interleaved blocks through a ring of a few blocks and hands each,
// whole and in order, to `consume`, so that measuring runs beside the thread that stores them.
// Memory is the ring's: 32 blocks of the load's size (1 MB), allocated once; fewer let the storing
// thread wait whenever the measuring one is briefly not scheduled.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>

#include "engine/block_ring.h"
#include "engine/core_budget.h"

namespace axo {

class BlockWorker {
 public:
  static constexpr int kBlocks = 32;
  static constexpr size_t kBlockDoubles = 4096;

  // `consume` gets the copied samples and their number of frames.
  using Consume = std::function<void(const double* samples, size_t frames)>;

  // Blocks of `channels` interleaved channels; runs on `helper` (granted).
  BlockWorker(int channels, CoreLease helper, Consume consume);
  BlockWorker(const BlockWorker&) = delete;
  BlockWorker& operator=(const BlockWorker&) = delete;
  // Waits for the blocks queued so far.
  ~BlockWorker() { Finish(); }

  // Queues a copy of `frames` frames (waits while the ring is full).
  void Add(const double* samples, size_t frames);
  // Waits until every queued block has been consumed; nothing may be added afterwards.
  void Finish();

 private:
  const int channels_;
  BlockRing ring_;
  CoreLease helper_;
  Consume consume_;
  std::thread thread_;
};

}  // namespace axo
