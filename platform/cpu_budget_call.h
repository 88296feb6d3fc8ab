// Work that damaged input can keep busy without end, such as a library's header parser caught in a
// loop that never calls back into our code: it runs on a thread of its own, watched by the CPU
// time it uses, not by the clock, so a slow or sleeping disk costs it nothing and a spinning loop
// is caught after the same amount of work on any machine.
#pragma once

#include <cstdint>
#include <functional>

namespace axo {

// Runs `work` on a worker thread (one per calling thread, kept between calls) and waits for it.
// True once it has finished within `cpu_seconds` of the worker's CPU time. Otherwise false, at
// once: the worker is left to finish on its own at the lowest priority and then runs
// `after_abandoned` (to free what `work` made). Whatever the two touch must be theirs (captured by
// value or shared), and the code they run must stay mapped (a plug-in that uses this is linked
// with -z nodelete). When no thread can be started, nothing runs and the answer is false.
bool RunWithinCpuBudget(std::function<void()> work, std::function<void()> after_abandoned,
                        double cpu_seconds);

// How many calls have been abandoned in this process so far.
int64_t AbandonedCpuBudgetCalls();

}  // namespace axo
