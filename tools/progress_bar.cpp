#include "tools/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace axo::tool {
namespace {
constexpr int kBarWidth = 40;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
}  // namespace

ProgressBar::ProgressBar(size_t jobs, FILE* stream, bool enabled)
    : jobs_(std::max<size_t>(jobs, 1)),
      stream_(stream),
      enabled_(enabled),
      fractions_(new std::atomic<double>[jobs_]) {
  for (size_t i = 0; i < jobs_; ++i) fractions_[i] = 0.0;
}

ProgressBar::ProgressBar(size_t jobs) : ProgressBar(jobs, stderr, isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() { Clear(); }

std::string ProgressBar::Render(double fraction, int width) {
  fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
  const int filled = static_cast<int>(fraction * width);
  std::string line = "[";
  line.append(filled, '#');
  line.append(width - filled, ' ');
  line += "] ";
  line += std::to_string(static_cast<int>(fraction * 100));
  line += '%';
  return line;
}

void ProgressBar::Report(size_t job, double fraction) {
  if (!enabled_ || job >= jobs_) return;
  fractions_[job] = fraction;
  Draw();
}

void ProgressBar::Draw() {
  std::unique_lock lock(draw_lock_, std::try_to_lock);
  if (!lock.owns_lock()) return;
  const auto now = std::chrono::steady_clock::now();
  if (drawn_ && now - last_draw_ < kRedrawInterval) return;
  double sum = 0;
  size_t done = 0;
  for (size_t i = 0; i < jobs_; ++i) {
    const double fraction = std::clamp(fractions_[i].load(), 0.0, 1.0);
    sum += fraction;
    if (fraction == 1.0) ++done;
  }
  std::string line = Render(sum / jobs_, kBarWidth);
  // With several files, how many are done says more than the mean alone.
  if (jobs_ > 1) line += " " + std::to_string(done) + "/" + std::to_string(jobs_) + " files";
  std::fprintf(stream_, "\r%s", line.c_str());
  std::fflush(stream_);
  last_draw_ = now;
  drawn_ = true;
}

void ProgressBar::Clear() {
  std::lock_guard lock(draw_lock_);
  if (!drawn_) return;
  // Carriage return, erase to the end of the line.
  std::fputs("\r\x1b[K", stream_);
  std::fflush(stream_);
  drawn_ = false;
}

}  // namespace axo::tool
