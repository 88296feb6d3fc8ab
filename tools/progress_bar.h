// A one-line progress bar on stderr, drawn only when stderr is a terminal so that logs and pipes
// stay clean. Jobs report their own fraction from any thread; the bar shows the mean and, for
// several jobs, how many are done.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace axo::tool {

class ProgressBar {
 public:
  // `jobs` jobs, each reporting 0..1; `stream` is where to draw, and `enabled` false draws nothing.
  ProgressBar(size_t jobs, FILE* stream, bool enabled);
  // Draws on stderr when it is a terminal.
  explicit ProgressBar(size_t jobs);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Any thread; redraws at most every 100 ms and never waits for another thread's drawing.
  void Report(size_t job, double fraction);
  // Removes the bar so that the next line printed to the terminal starts clean.
  void Clear();

  static std::string Render(double fraction, int width);

 private:
  void Draw();

  size_t jobs_;
  FILE* stream_;
  bool enabled_;
  std::unique_ptr<std::atomic<double>[]> fractions_;
  std::mutex draw_lock_;
  std::chrono::steady_clock::time_point last_draw_{};
  bool drawn_ = false;
};

}  // namespace axo::tool
