// The last line of every plug-in function the host calls: nothing thrown inside (an allocation
// that fails, a library that throws) may reach the host, which expects null, 0 or false instead.
#pragma once

namespace axo {

// `body()`'s result, or `failed` when it throws.
template <class Result, class Body>
Result CatchAll(Result failed, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return failed;
  }
}

// Runs `body`; what it throws ends there.
template <class Body>
void CatchAll(Body&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

}  // namespace axo
