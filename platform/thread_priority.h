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

// For a thread that sleeps until an event and must answer it at once, doing little each time:
// asks for the real-time class at its lowest priority (SCHED_FIFO 1), above every normal thread
// and below JACK's. A nice value, however low, only lets a woken thread run once the task that
// holds the CPU has used up its time slice, milliseconds on a busy machine. Needs CAP_SYS_NICE or
// an RLIMIT_RTPRIO allowance (the "audio" group's, where JACK is set up); false when refused, the
// thread then keeps its class and nice value.
bool RequestRealtimeWakeUps();

}  // namespace axo
