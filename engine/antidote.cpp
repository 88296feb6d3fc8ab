#include "engine/antidote.h"

#include <chrono>
#include <cmath>
#include <new>
#include <thread>

namespace axo {

Antidote::Antidote(const EngineSettings& settings) {
  const double pre_allocate = settings.pre_allocate_seconds;
  for (auto& slot : slots_) {
    // Start-up cannot go on without its slots: wait for memory rather than fail.
    while (!(slot = std::unique_ptr<AntidoteSlot>(new (std::nothrow) AntidoteSlot(settings)))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (std::isfinite(pre_allocate) && pre_allocate > 0.0) slot->Reserve(pre_allocate);
  }
}

AntidoteSlot* Antidote::slot(int index) const {
  return index >= 0 && index < kSlotCount ? slots_[index].get() : nullptr;
}

}  // namespace axo
