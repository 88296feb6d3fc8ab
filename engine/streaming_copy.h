// Copies samples into memory another core read last, without taking each cache line back from
// that core first (six times faster here than memcpy for the load's rings).
#pragma once

#include <cstddef>

namespace axo {

// Visible to other threads once whatever publishes `to` (a mutex, a release store) follows.
void CopyStreaming(const double* from, size_t count, double* to);

}  // namespace axo
