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

std::optional<std::string> StartupLoads::Step(EnginePort& engine) {
  if (engine.HasPendingLoad()) return std::nullopt;
  while (next_ < files_.size()) {
    const size_t index = next_++;
    if (index >= static_cast<size_t>(kTrackCount)) {
      left_out_.push_back(files_[index]);
      continue;
    }
    engine.SetCurrentTrack(static_cast<int>(index) + 1);
    const std::string reason = engine.LoadFile(files_[index]);
    if (!reason.empty()) {
      failed_.push_back(files_[index] + " (" + reason + ")");
    } else if (engine.HasPendingLoad()) {
      return std::nullopt;
    }
  }
  if (finished_ || files_.empty()) return std::nullopt;
  finished_ = true;
  engine.SetCurrentTrack(1);
  if (failed_.empty() && left_out_.empty()) return std::nullopt;
  return FailureText(failed_, left_out_);
}

}  // namespace axo::ui
