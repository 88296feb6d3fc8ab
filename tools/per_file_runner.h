// The shape every per-file command shares: one job per FILE, results printed in the order the
// files were given, failures as "axo-tool: FILE: reason" on stderr while the other files go on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/parallel_runner.h"

namespace axo::tool {

// `progress` takes the job's own fraction done, 0..1, from the job's thread.
using FileJob =
    std::function<JobResult(const std::string& path, const std::function<void(double)>& progress)>;

// The output line of a file whose job failed.
using FailedLine = std::function<std::string(const std::string& path)>;

// Runs `job` for every file on `threads` threads, with a progress bar on a terminal. A job that
// succeeds with an empty text prints nothing; for one that fails, `failed_line` (when given) is
// printed after its error. Returns the exit status: 0 when every file succeeded, else 1.
int RunForEachFile(const std::vector<std::string>& files, unsigned threads, const FileJob& job,
                   const FailedLine& failed_line = {});

// "axo-tool: <path>: <reason>" on stderr.
void ReportFileError(const std::string& path, const std::string& reason);

// `line` and a line feed on stdout, written through at once. False when it did not reach stdout's
// file (a full disk, a closed pipe): results that were lost are not a success. The first such
// failure is reported on stderr.
bool PrintResultLine(const std::string& line);

}  // namespace axo::tool
