#include "ui/startup_loads.h"

#include "ui/main_layout.h"

namespace axo::ui {
namespace {

// A box stays readable however many files the file manager handed over.
constexpr size_t kListedFiles = 20;

std::string FileList(const std::vector<std::string>& files) {
  std::string list;
  for (size_t i = 0; i < files.size() && i < kListedFiles; ++i) list += "\n" + files[i];
  if (files.size() > kListedFiles)
    list += "\n... and " + std::to_string(files.size() - kListedFiles) + " more";
  return list;
}

// The one box naming every file that was not loaded.
std::string FailureText(const std::vector<std::string>& failed,
                        const std::vector<std::string>& left_out) {
  std::string text;
  if (!failed.empty()) text += "AXO cannot load these files:\n" + FileList(failed);
  if (!left_out.empty()) {
    if (!text.empty()) text += "\n\n";
    text += "Only F1 to F12 take files; these were not loaded:\n" + FileList(left_out);
  }
  return text;
}

}  // namespace

void StartupLoads::TakeResult(EnginePort& engine) {
  if (std::optional<LoadFailure> failure = engine.TakeLoadFailure()) {
    failed_.push_back(failure->path + " (" + failure->reason + ")");
  } else if (engine.Snapshot(filled_ + 1).loaded) {
    ++filled_;
  }
  loading_.reset();
}

std::optional<std::string> StartupLoads::Step(EnginePort& engine) {
  if (engine.HasPendingLoad()) return std::nullopt;
  if (loading_) TakeResult(engine);
  while (next_ < files_.size()) {
    const std::string& file = files_[next_++];
    if (filled_ >= kTrackCount) {
      left_out_.push_back(file);
      continue;
    }
    engine.SetCurrentTrack(filled_ + 1);
    // Without an engine to load with (or with the track taken meanwhile) waiting would never end.
    if (!engine.CanLoad()) {
      failed_.push_back(file + " (AXO cannot load files now)");
      continue;
    }
    engine.LoadFile(file);
    loading_ = file;
    // A load that ended before anyone looked lets the next one start at once.
    if (engine.HasPendingLoad()) return std::nullopt;
    TakeResult(engine);
  }
  if (finished_ || files_.empty()) return std::nullopt;
  finished_ = true;
  engine.SetCurrentTrack(1);
  if (failed_.empty() && left_out_.empty()) return std::nullopt;
  return FailureText(failed_, left_out_);
}

}  // namespace axo::ui
