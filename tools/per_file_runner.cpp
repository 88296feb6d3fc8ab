#include "tools/per_file_runner.h"

#include <cstdio>

#include "tools/progress_bar.h"

namespace axo::tool {

void ReportFileError(const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "axo-tool: %s: %s\n", path.c_str(), reason.c_str());
}

int RunForEachFile(const std::vector<std::string>& files, unsigned threads, const FileJob& job) {
  ProgressBar bar(files.size());
  const size_t failed = RunInOrder(
      files.size(), threads,
      [&](size_t i) {
        JobResult result = job(files[i], [&bar, i](double fraction) { bar.Report(i, fraction); });
        bar.Report(i, 1.0);
        return result;
      },
      [&](size_t i, const JobResult& result) {
        bar.Clear();
        if (result.ok) {
          if (result.text.empty()) return;
          std::fprintf(stdout, "%s\n", result.text.c_str());
          std::fflush(stdout);
        } else {
          ReportFileError(files[i], result.text);
        }
      });
  return failed == 0 ? 0 : 1;
}

}  // namespace axo::tool
