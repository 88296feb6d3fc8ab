#include "engine/core_budget.h"

#include <sched.h>

#include <thread>

namespace axo {
namespace {

int AllowedCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

CoreLease& CoreLease::operator=(CoreLease&& other) noexcept {
  if (this != &other) {
    Release();
    budget_ = other.budget_;
    other.budget_ = nullptr;
  }
  return *this;
}

void CoreLease::Release() {
  if (budget_ != nullptr) budget_->busy_.fetch_sub(1, std::memory_order_relaxed);
  budget_ = nullptr;
}

CoreBudget& CoreBudget::Shared() {
  static CoreBudget budget(AllowedCores());
  return budget;
}

CoreLease CoreBudget::Own() {
  busy_.fetch_add(1, std::memory_order_relaxed);
  return CoreLease(this);
}

CoreLease CoreBudget::TryHelper() {
  int busy = busy_.load(std::memory_order_relaxed);
  while (busy < cores_) {
    if (busy_.compare_exchange_weak(busy, busy + 1, std::memory_order_relaxed))
      return CoreLease(this);
  }
  return CoreLease();
}

}  // namespace axo
