#include "ui/recording_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace axo::ui {

std::string RecordingPath(const std::string& folder, const std::tm& local_start) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local_start);
  const std::string stem = folder + "AXO " + stamp;
  std::string path = stem + ".flac";
  std::error_code ignored;
  for (int n = 2; std::filesystem::exists(path, ignored); ++n)
    path = stem + " " + std::to_string(n) + ".flac";
  return path;
}

std::string RecordingIndicator(bool recording, double seconds, long long overruns) {
  if (!recording) return "";
  const long long whole = static_cast<long long>(std::floor(std::max(seconds, 0.0)));
  char text[64];
  std::snprintf(text, sizeof text, "REC %lld:%02lld", whole / 60, whole % 60);
  std::string shown = text;
  if (overruns > 0)
    shown += "  (" + std::to_string(overruns) + (overruns == 1 ? " overrun)" : " overruns)");
  return shown;
}

std::string RecordingStoppedText(const std::string& error) { return "REC stopped: " + error; }

}  // namespace axo::ui
