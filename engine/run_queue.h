// Runs of interleaved samples from one producer to any number of consumers: each queued run goes
// to whichever consumer asks first, oldest first. The slots are allocated once, each growing to
// the longest run it held; the producer never waits, it gets no slot while all are taken.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

namespace axo {

struct SampleRun {
  std::vector<double> samples;  // grows, never shrinks
  size_t doubles = 0;           // filled
  size_t lead_in_doubles = 0;   // the first ones, only there to give what came before
};

class RunQueue {
 public:
  explicit RunQueue(size_t slots);
  RunQueue(const RunQueue&) = delete;
  RunQueue& operator=(const RunQueue&) = delete;

  // Producer: an empty slot to fill, null while every slot is queued or being consumed.
  SampleRun* Free();
  void Queue(SampleRun* run);
  // Runs queued and not yet taken.
  size_t Queued();

  // Consumers: the oldest queued run (Take waits for one, null once closed and drained; TryTake
  // does not wait); Done hands the slot back.
  SampleRun* Take();
  SampleRun* TryTake();
  void Done(SampleRun* run);

  void Close();

 private:
  SampleRun* PopLocked();

  std::mutex mutex_;
  std::condition_variable queued_;  // consumers wait on it
  std::vector<SampleRun> slots_;
  std::vector<SampleRun*> free_;
  std::vector<SampleRun*> order_;  // a ring of the queued runs, oldest at head_
  size_t head_ = 0;
  size_t queued_count_ = 0;
  size_t waiting_ = 0;  // consumers in Take
  bool closed_ = false;
};

}  // namespace axo
