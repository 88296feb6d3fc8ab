// The load's reading of its source. With a helper thread the source is read ahead into a ring of
// a few blocks while the disk I/O thread stores the earlier ones; without one, each Next reads on
// the caller's thread. Either way the blocks, their order and the progress after each read are
// those of reading in turn.
#pragma once

#include <atomic>
#include <exception>
#include <thread>

#include "engine/block_ring.h"
#include "engine/core_budget.h"
#include "engine/source_reader.h"
#include "plugin_host/plugin_api.h"

namespace axo {

class DecodeAhead {
 public:
  // 8 blocks of 4096 doubles: about 370 ms of audio at 44.1 kHz.
  static constexpr int kBlocks = 8;

  // Each read asks the source for `read_doubles`; a block holds `reads_per_block` of them (fewer
  // at the end), so a consumer with little to do per block is woken less often while the source
  // sees the same reads. `progress` is set to the load percentage after every read. `helper` is
  // the core the reading thread runs on; without one the reading happens in Next.
  DecodeAhead(MediaSource& source, int read_doubles, std::atomic<int>& progress, CoreLease helper,
              int reads_per_block = 1);
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;
  // Stops reading (a cancel) and waits for the reading thread.
  ~DecodeAhead();

  // The next block, null at the end of the source; rethrows what reading it threw. Valid until
  // Release.
  const RingBlock* Next();
  void Release();

 private:
  bool ReadInto(RingBlock& block);
  void ReadAhead();

  MediaSource& source_;
  SourceReader reader_;
  std::atomic<int>& progress_;
  const int read_doubles_;
  const int reads_per_block_;
  BlockRing ring_;
  CoreLease helper_;
  std::exception_ptr failure_;  // written by the reading thread before it closes the ring
  RingBlock own_;               // the one block read in turn, without a helper
  std::thread thread_;
};

}  // namespace axo
