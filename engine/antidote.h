// The antidote: AXO's in-memory sample store, a bank of twelve slots that each hold one whole
// decoded file; slot N - 1 belongs to track N. Lives from start-up to shutdown; the slots never
// move.
#pragma once

#include <array>
#include <memory>

#include "engine/antidote_slot.h"
#include "engine/engine_settings.h"

namespace axo {

class Antidote {
 public:
  static constexpr int kSlotCount = 12;

  explicit Antidote(const EngineSettings& settings);

  // Null outside 0..11.
  AntidoteSlot* slot(int index) const;

 private:
  std::array<std::unique_ptr<AntidoteSlot>, kSlotCount> slots_;
};

}  // namespace axo
