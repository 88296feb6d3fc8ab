// Runs a call that may block forever inside a sound driver on a worker thread, so the caller can
// give up on it instead of hanging.
#pragma once

#include <chrono>
#include <functional>

namespace axo::portaudio {

// Runs `work` on a new thread and waits at most `timeout` for it. False when the deadline passed:
// the worker is then left to finish on its own, so `work` must own (or share) everything it
// touches, and this library stays mapped for as long as the process lives so the worker's code
// is still there when the call returns.
bool CallWithDeadline(std::function<void()> work, std::chrono::milliseconds timeout);

}  // namespace axo::portaudio
