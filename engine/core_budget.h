// Bounds the threads loads run on: a load counts its own thread, and may start helpers beside it
// only while loads and helpers together leave a core free for each. So parallel loads (axo-tool
// on many files) take no helpers, and a single load on two cores takes one.
#pragma once

#include <atomic>

namespace axo {

class CoreBudget;

// One core held for as long as the lease lives; an empty lease holds none.
class CoreLease {
 public:
  CoreLease() = default;
  CoreLease(CoreLease&& other) noexcept : budget_(other.budget_) { other.budget_ = nullptr; }
  CoreLease& operator=(CoreLease&& other) noexcept;
  CoreLease(const CoreLease&) = delete;
  CoreLease& operator=(const CoreLease&) = delete;
  ~CoreLease() { Release(); }

  bool granted() const { return budget_ != nullptr; }

 private:
  friend class CoreBudget;
  explicit CoreLease(CoreBudget* budget) : budget_(budget) {}
  void Release();
  CoreBudget* budget_ = nullptr;
};

class CoreBudget {
 public:
  explicit CoreBudget(int cores) : cores_(cores < 1 ? 1 : cores) {}
  CoreBudget(const CoreBudget&) = delete;
  CoreBudget& operator=(const CoreBudget&) = delete;

  // The process's budget: the cores this process may run on (its affinity, as taskset sets it).
  static CoreBudget& Shared();

  // The thread a load already runs on: always granted, counted even beyond the cores.
  CoreLease Own();
  // A helper thread: granted only while a core is free.
  CoreLease TryHelper();

  int cores() const { return cores_; }
  int busy() const { return busy_.load(std::memory_order_relaxed); }
  // The helpers TryHelper would grant now (others may take them first).
  int free() const {
    const int busy_now = busy();
    return busy_now < cores_ ? cores_ - busy_now : 0;
  }

 private:
  friend class CoreLease;
  const int cores_;
  std::atomic<int> busy_{0};
};

}  // namespace axo
