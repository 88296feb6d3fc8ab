// Thread priority levels as AXO's settings name them, applied to Linux threads.
#pragma once

namespace axo {

// The levels: idle -15, lowest -2, below normal -1, normal 0, above normal 1, highest 2,
// time critical 15.
//
// Linux threads of the normal scheduling class differ only by their nice value, which is per thread
// (setpriority on the thread id). Mapping: idle 19, lowest 10, below normal 5, normal 0,
// above normal -5, highest -10, time critical -20; levels between the named ones take the value of
// the nearest named level towards normal. Nice values below the current one need CAP_SYS_NICE (or
// an RLIMIT_NICE allowance): without it the thread keeps its priority. Nothing here ever fails.
int NiceValueForPriorityLevel(int level);

// Best effort: sets the calling thread's nice value for `level`; a refusal is ignored.
void ApplyThreadPriorityLevel(int level);

}  // namespace axo
