#include "tools/per_file_runner.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "tools/progress_bar.h"

namespace axo::tool {

void ReportFileError(const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "axo-tool: %s: %s\n", path.c_str(), reason.c_str());
}

bool PrintResultLine(const std::string& line) {
  static bool reported = false;
  errno = 0;
  if (std::fprintf(stdout, "%s\n", line.c_str()) >= 0 && std::fflush(stdout) == 0) return true;
  if (!reported) {
    const std::string reason =
        errno != 0 ? std::error_code(errno, std::generic_category()).message() : "write error";
    std::fprintf(stderr, "axo-tool: writing the results failed: %s\n", reason.c_str());
    reported = true;
  }
  return false;
}

int RunForEachFile(const std::vector<std::string>& files, unsigned threads, const FileJob& job,
                   const FailedLine& failed_line) {
  ProgressBar bar(files.size());
  bool printed = true;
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
          if (!result.text.empty()) printed = PrintResultLine(result.text) && printed;
        } else {
          ReportFileError(files[i], result.text);
          if (failed_line) printed = PrintResultLine(failed_line(files[i])) && printed;
        }
      });
  return failed == 0 && printed ? 0 : 1;
}

}  // namespace axo::tool
