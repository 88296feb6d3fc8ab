#include "engine/block_queue.h"

#include <mutex>

namespace axo {
namespace {

void DeleteList(SampleBlock* block) {
  while (block != nullptr) {
    SampleBlock* next = block->next;
    delete block;
    block = next;
  }
}

int64_t Bytes(const SampleBlock* block) {
  return static_cast<int64_t>(block->unread() * sizeof(double));
}

}  // namespace

BlockQueue::~BlockQueue() {
  DeleteList(head_);
  DeleteList(free_);
  delete kept_;
}

SampleBlock* BlockQueue::TakeFree() {
  {
    std::lock_guard lock(lock_);
    if (SampleBlock* block = free_) {
      free_ = block->next;
      block->next = nullptr;
      return block;
    }
  }
  return new SampleBlock;
}

void BlockQueue::Push(const double* samples, size_t count, const SampleBlock::Source& source) {
  SampleBlock* block = TakeFree();
  block->Add(samples, count);
  block->set_source(source);
  std::lock_guard lock(lock_);
  if (tail_ != nullptr)
    tail_->next = block;
  else
    head_ = block;
  tail_ = block;
  queued_bytes_.fetch_add(Bytes(block), std::memory_order_relaxed);
  if (after_take_) *after_take_ += Bytes(block);
}

void BlockQueue::Clear() {
  SampleBlock* first;
  SampleBlock* last;
  {
    std::lock_guard lock(lock_);
    first = head_;
    last = tail_;
    head_ = tail_ = nullptr;
    flushes_.fetch_add(1, std::memory_order_release);
    queued_bytes_.store(0, std::memory_order_relaxed);
  }
  if (after_take_) after_take_ = 0;
  if (first == nullptr) return;
  // Detached: nobody else can reach these blocks until they are back in the pool.
  for (SampleBlock* block = first; block != nullptr; block = block->next) block->Empty();
  std::lock_guard lock(lock_);
  last->next = free_;
  free_ = first;
}

bool BlockQueue::TryLockForMixer(LockWait wait) {
  if (wait == LockWait::kWait) {
    lock_.lock();
    return true;
  }
  // Far longer than the render side's few instructions, far shorter than a time slice.
  constexpr int kAttempts = 256;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (lock_.try_lock()) return true;
    __builtin_ia32_pause();
  }
  return false;
}

SampleBlock* BlockQueue::Pop(Ticket* ticket, LockWait wait) {
  if (!TryLockForMixer(wait)) return nullptr;
  std::lock_guard lock(lock_, std::adopt_lock);
  if (kept_ != nullptr) {
    ReturnLocked(kept_, kept_ticket_);
    kept_ = nullptr;
  }
  SampleBlock* block = head_;
  if (block == nullptr) return nullptr;
  head_ = block->next;
  if (head_ == nullptr) tail_ = nullptr;
  block->next = nullptr;
  *ticket = Ticket{flushes_.load(std::memory_order_relaxed), Bytes(block)};
  return block;
}

void BlockQueue::Return(SampleBlock* block, const Ticket& ticket, LockWait wait) {
  if (!TryLockForMixer(wait)) {
    kept_ = block;
    kept_ticket_ = ticket;
    return;
  }
  std::lock_guard lock(lock_, std::adopt_lock);
  ReturnLocked(block, ticket);
}

void BlockQueue::ReturnLocked(SampleBlock* block, const Ticket& ticket) {
  // After a flush the count already starts from 0 without this block.
  if (ticket.flushes != flushes_.load(std::memory_order_relaxed)) return ReleaseLocked(block);
  queued_bytes_.fetch_sub(ticket.bytes - Bytes(block), std::memory_order_relaxed);
  if (block->unread() == 0) return ReleaseLocked(block);
  block->next = head_;
  head_ = block;
  if (tail_ == nullptr) tail_ = block;
}

void BlockQueue::ReleaseLocked(SampleBlock* block) {
  block->Empty();
  block->next = free_;
  free_ = block;
}

}  // namespace axo
