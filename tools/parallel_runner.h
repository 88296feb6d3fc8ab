// Runs one job per input on several threads and hands the results back in input order, each as
// soon as it and every earlier one are done, so output streams while later files are still busy.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace axo::tool {

struct JobResult {
  bool ok = false;
  std::string text;  // the output line when ok, else the error message
};

// Calls job(i) for every i below `count` on min(threads, count) worker threads (at least one) and
// emit(i, result) on the calling thread in ascending i. Returns the number of results not ok.
size_t RunInOrder(size_t count, unsigned threads, const std::function<JobResult(size_t)>& job,
                  const std::function<void(size_t, const JobResult&)>& emit);

// One thread per core.
unsigned CoreCount();

}  // namespace axo::tool
